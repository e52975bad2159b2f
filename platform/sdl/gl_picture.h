// The picture drawn by the GPU: each frame, the 64000 palette indices and the 256 colours go
// to two small textures, and a fragment shader looks the colours up and scales the picture by
// PictureScaler's rules (platform/shaders/picture.frag), so that the processor does next to
// nothing however large the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/picture/window_geometry.h"
#include "platform/sdl/gl_functions.h"
#include "platform/vga_dac.h"

namespace sdl {

class GlPicture {
  public:
    // In the current OpenGL 3.3 context: compiles the shaders, makes the textures. False, with
    // the reason in `error`, when the driver refuses any of it.
    bool create(const GlFunctions& gl, std::string& error);
    // Frees what create made, in the same context.
    void destroy();

    // The frame's indices (320 x 200, rows from the top) and its palette.
    void upload(const std::uint8_t* indices, const DacPalette& palette);
    // Or a true-colour picture of 320 x 200 pixels, red, green, blue and 255 (calm's).
    void upload_colours(const std::uint8_t* picture);

    // Draws the last frame uploaded into the bound framebuffer, `target_width` x
    // `target_height`: the picture in `rect` (counted from the top left), black around it.
    void draw(Scaling scaling, const PixelRect& rect, int target_width, int target_height);

  private:
    const GlFunctions* gl_ = nullptr;
    GLuint program_ = 0;
    GLuint vertex_array_ = 0;
    GLuint indices_ = 0;
    GLuint palette_ = 0;
    GLuint colours_ = 0;
    bool true_colour_ = false;  // the last upload was a true-colour picture
    GLint true_colour_location_ = -1;
    GLint picture_location_ = -1;
    GLint target_height_location_ = -1;
    GLint sharp_location_ = -1;
    GLint vga_location_ = -1;
};

}  // namespace sdl
