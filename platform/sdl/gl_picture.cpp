/*
 * Draws one frame into a rectangle of the target with a shader program that reads either palette
 * indices with a 256-entry palette, or ready-made colours. create builds the program and the
 * textures, and must succeed before anything is uploaded or drawn. Each kind of upload fills its
 * own textures and records which kind came last, and draw follows that record. The object names
 * belong to the OpenGL context, so it has to be current for every call, destroy included.
 */
#include "platform/sdl/gl_picture.h"

#include <array>
#include <vector>

#include "platform/sdl/picture_shaders.h"  // made from platform/shaders at build time

namespace sdl {
namespace {

// Returns 0 on failure, with the driver's log in `error`; on success the caller owns the shader
// and has to delete it.
GLuint compiled_shader(const GlFunctions& gl, GLenum stage, const char* source,
                       std::string& error) {
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // Zero-filled, so it reads as an empty string if the driver writes nothing; a longer log is
    // cut to fit.
    std::vector<GLchar> log(1024);
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "the vertex" : "the fragment") +
            " shader does not compile: " + log.data();
    gl.DeleteShader(shader);
    return 0;
}

// An integer texture: looked up texel by texel, never filtered (a filtered one is incomplete).
GLuint integer_texture(const GlFunctions& gl, GLint format, int width, int height,
                       GLenum pixel_format) {
    // The texture stays bound to whichever unit the caller made active.
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, pixel_format, GL_UNSIGNED_BYTE,
                  nullptr);
    return texture;
}

}  // namespace

bool GlPicture::create(const GlFunctions& gl, std::string& error) {
    // Keeps a pointer, not a copy: the function table has to outlive this object's use of it.
    gl_ = &gl;
    const GLuint vertex = compiled_shader(gl, GL_VERTEX_SHADER, picture_vertex_shader, error);
    if (!vertex) return false;
    const GLuint fragment = compiled_shader(gl, GL_FRAGMENT_SHADER, picture_fragment_shader, error);
    if (!fragment) {
        gl.DeleteShader(vertex);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vertex);
    gl.AttachShader(program_, fragment);
    gl.LinkProgram(program_);
    // The program keeps attached shaders alive, so deleting them here merely lets them go when the
    // program does, whether or not it linked.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::vector<GLchar> log(1024);
        gl.GetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("the shaders do not link: ") + log.data();
        destroy();
        return false;
    }
    gl.UseProgram(program_);
    // Samplers take the number of a texture unit, not a texture's name. The program remembers
    // these values, so units 0, 1 and 2 are assigned once and the uploads and draw must keep to
    // them.
    gl.Uniform1i(gl.GetUniformLocation(program_, "frame_indices"), 0);
    gl.Uniform1i(gl.GetUniformLocation(program_, "palette"), 1);
    gl.Uniform1i(gl.GetUniformLocation(program_, "frame_colours"), 2);
    true_colour_location_ = gl.GetUniformLocation(program_, "true_colour");
    picture_location_ = gl.GetUniformLocation(program_, "picture");
    target_height_location_ = gl.GetUniformLocation(program_, "target_height");
    sharp_location_ = gl.GetUniformLocation(program_, "sharp");
    vga_location_ = gl.GetUniformLocation(program_, "vga");
    gl.GenVertexArrays(1, &vertex_array_);  // a core context draws nothing without one

    // Rows are tightly packed. The default alignment of 4 would expect one-byte index rows to be
    // padded to a multiple of four. The setting belongs to the context, and the later uploads rely
    // on it.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.ActiveTexture(GL_TEXTURE0);
    indices_ = integer_texture(gl, GL_R8UI, picture_width, picture_height, GL_RED_INTEGER);
    gl.ActiveTexture(GL_TEXTURE1);
    palette_ = integer_texture(gl, GL_RGBA8UI, 256, 1, GL_RGBA_INTEGER);
    gl.ActiveTexture(GL_TEXTURE2);
    colours_ = integer_texture(gl, GL_RGBA8UI, picture_width, picture_height, GL_RGBA_INTEGER);
    // OpenGL calls report no failure themselves but leave an error flag, so one query here covers
    // the texture calls above; it would also pick up an error still pending from before.
    if (const GLenum fault = gl.GetError(); fault != GL_NO_ERROR) {
        error = "the driver refuses the picture's textures (error " + std::to_string(fault) + ")";
        destroy();
        return false;
    }
    return true;
}

// Deletes what exists and zeroes the names, so it also serves create's failure paths and may be
// called twice.
void GlPicture::destroy() {
    if (!gl_) return;
    if (program_) gl_->DeleteProgram(program_);
    if (vertex_array_) gl_->DeleteVertexArrays(1, &vertex_array_);
    if (indices_) gl_->DeleteTextures(1, &indices_);
    if (palette_) gl_->DeleteTextures(1, &palette_);
    if (colours_) gl_->DeleteTextures(1, &colours_);
    program_ = vertex_array_ = indices_ = palette_ = colours_ = 0;
}

void GlPicture::upload(const std::uint8_t* indices, const DacPalette& palette) {
    std::array<std::uint8_t, 256 * 4> colours;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Entry i fills bytes 4*i to 4*i+3: entry 2 puts its red, green and blue in bytes 8, 9 and
        // 10, and 255 in byte 11.
        for (std::size_t k = 0; k < 3; ++k) colours[4 * i + k] = widen_dac_value(palette[i][k]);
        colours[4 * i + 3] = 255;
    }
    const GlFunctions& gl = *gl_;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, indices_);
    // Reads picture_width * picture_height bytes, one index per pixel.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture_width, picture_height, GL_RED_INTEGER,
                     GL_UNSIGNED_BYTE, indices);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, palette_);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE,
                     colours.data());
    // The colour texture keeps its old content; draw just stops choosing it.
    true_colour_ = false;
}

void GlPicture::upload_colours(const std::uint8_t* picture) {
    const GlFunctions& gl = *gl_;
    gl.ActiveTexture(GL_TEXTURE2);
    gl.BindTexture(GL_TEXTURE_2D, colours_);
    // Four bytes per pixel here, in the order red, green, blue, alpha.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture_width, picture_height, GL_RGBA_INTEGER,
                     GL_UNSIGNED_BYTE, picture);
    true_colour_ = true;
}

void GlPicture::draw(Scaling scaling, const PixelRect& rect, int target_width, int target_height) {
    const GlFunctions& gl = *gl_;
    gl.Viewport(0, 0, target_width, target_height);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // The whole target is already black by now, so an empty rectangle leaves a black window, and
    // the area around a smaller one stays black.
    if (rect.width <= 0 || rect.height <= 0) return;
    // Only the rectangle is shaded; the viewport counts rows from the bottom.
    gl.Viewport(rect.x, target_height - rect.y - rect.height, rect.width, rect.height);
    gl.UseProgram(program_);
    gl.Uniform4i(picture_location_, rect.x, rect.y, rect.width, rect.height);
    gl.Uniform1i(target_height_location_, target_height);
    const bool vga = scaling == Scaling::vga;
    // vga switches `sharp` on as well, so the shader sees 1 and 1 for vga, 1 and 0 for sharp, and
    // 0 and 0 for any other scaling.
    gl.Uniform1i(sharp_location_, scaling == Scaling::sharp || vga ? 1 : 0);
    gl.Uniform1i(vga_location_, vga ? 1 : 0);  // the shader takes the look from the height
    gl.Uniform1i(true_colour_location_, true_colour_ ? 1 : 0);
    // Bindings are context state that other code may have changed, so all three units are set
    // again for each frame.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, indices_);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, palette_);
    gl.ActiveTexture(GL_TEXTURE2);
    gl.BindTexture(GL_TEXTURE_2D, colours_);
    gl.BindVertexArray(vertex_array_);
    // One triangle, with no vertex buffer set up here: the vertex shader has to place the three
    // corners itself.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace sdl
