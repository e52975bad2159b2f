#include "platform/sdl/gl_functions.h"

namespace sdl {

bool load_gl_functions(GlFunctions& gl, std::string& error) {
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
