// The OpenGL 3.3 core functions the picture's shader path uses, looked up through SDL in the
// current context, and what the driver says it is. Nothing links against libGL: SDL loads the
// driver only for a window made for OpenGL, so `--renderer surface` never loads it at all, and
// `auto` only long enough to ask it.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

// X(return type, name without the gl prefix, parameters)
#define TORNPAPER_GL_FUNCTIONS(X)                                                   \
    X(const GLubyte*, GetString, (GLenum))                                          \
    X(GLenum, GetError, ())                                                         \
    X(void, GetIntegerv, (GLenum, GLint*))                                          \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                             \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                       \
    X(void, Clear, (GLbitfield))                                                    \
    X(void, PixelStorei, (GLenum, GLint))                                           \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))    \
    X(void, GenTextures, (GLsizei, GLuint*))                                        \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                               \
    X(void, BindTexture, (GLenum, GLuint))                                          \
    X(void, ActiveTexture, (GLenum))                                                \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                 \
    X(void, TexImage2D,                                                             \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(void, TexSubImage2D,                                                          \
      (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
    X(GLuint, CreateShader, (GLenum))                                               \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))    \
    X(void, CompileShader, (GLuint))                                                \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                  \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                 \
    X(void, DeleteShader, (GLuint))                                                 \
    X(GLuint, CreateProgram, ())                                                    \
    X(void, AttachShader, (GLuint, GLuint))                                         \
    X(void, LinkProgram, (GLuint))                                                  \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                 \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                \
    X(void, DeleteProgram, (GLuint))                                                \
    X(void, UseProgram, (GLuint))                                                   \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                           \
    X(void, Uniform1i, (GLint, GLint))                                              \
    X(void, Uniform4i, (GLint, GLint, GLint, GLint, GLint))                         \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                    \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                           \
    X(void, BindVertexArray, (GLuint))                                              \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                   \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                    \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                           \
    X(void, BindFramebuffer, (GLenum, GLuint))                                      \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))          \
    X(GLenum, CheckFramebufferStatus, (GLenum))

namespace sdl {

struct GlFunctions {
#define TORNPAPER_GL_MEMBER(result, name, parameters) result(APIENTRY* name) parameters = nullptr;
    TORNPAPER_GL_FUNCTIONS(TORNPAPER_GL_MEMBER)
#undef TORNPAPER_GL_MEMBER
};

// The driver of the current context draws with the processor, by its GL_RENDERER (the names
// of platform/shaders/software_rasterisers.txt: Mesa's llvmpipe, Microsoft's Basic Render
// Driver, ...). So is a context whose driver will not say.
bool is_software_rasteriser(const char* gl_renderer);
// GL_RENDERER of the current context; null when the driver gives none.
const char* current_gl_renderer();

// Looks every function up in the current context. False, with the first one missing named in
// `error`, when the driver lacks one.
bool load_gl_functions(GlFunctions& gl, std::string& error);

}  // namespace sdl
