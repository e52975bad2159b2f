/*
 * Asks the current OpenGL context, through SDL, for its functions and its renderer's name, and
 * judges from that name whether the processor does the drawing. A context must be current before
 * either is asked for.
 */
#include "platform/sdl/gl_functions.h"

#include "platform/sdl/picture_shaders.h"

namespace sdl {

// Looks for each known name anywhere within the string, so extra text around it does not matter.
bool is_software_rasteriser(const char* gl_renderer) {
    if (!gl_renderer) return true;
    const std::string_view name(gl_renderer);
    for (const std::string_view software : software_rasteriser_names) {
        if (name.find(software) != std::string_view::npos) return true;
    }
    return false;
}

const char* current_gl_renderer() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up separately, so the driver can be asked before any GlFunctions is loaded.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
}

bool load_gl_functions(GlFunctions& gl, std::string& error) {
// The entry Clear, for instance, sets gl.Clear from "glClear". The first failure returns at once,
// leaving later members as they were.
#define TORNPAPER_GL_LOAD(result, name, parameters)                                              \
    gl.name = reinterpret_cast<result(APIENTRY*) parameters>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!gl.name) {                                                                              \
        error = "the driver has no gl" #name;                                                    \
        return false;                                                                            \
    }
    TORNPAPER_GL_FUNCTIONS(TORNPAPER_GL_LOAD)
#undef TORNPAPER_GL_LOAD
    return true;
}

}  // namespace sdl
