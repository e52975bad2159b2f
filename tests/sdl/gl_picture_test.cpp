// The shader's picture against PictureScaler's, pixel by pixel, on the OpenGL the machine has
// (Mesa's software rasteriser under the test's private X server): the two must agree within one
// level in every channel, so that the window looks the same on either display path.
//
// The shader works out each column from the picture's width alone and each row from its
// height, so every width from 1 to 4096 is drawn a few rows high and every height a few
// columns wide; whole windows of the sizes people use check the corners, where four colours
// mix, and the black around the picture. A true-colour picture (calm's) goes the same way.
#include "platform/sdl/gl_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/picture/picture_scaler.h"

namespace {

using namespace sdl;

constexpr int largest = 4096;

struct Frame {
    std::vector<std::uint8_t> indices;
    DacPalette palette{};
    std::uint32_t colours[256] = {};  // as PictureScaler takes them: red in the lowest byte
};

// Neighbours of random colours, so that every edge mixes two different ones.
Frame random_frame() {
    Frame frame;
    std::mt19937 random(21);
    frame.indices.resize(picture_width * picture_height);
    for (auto& index : frame.indices) index = static_cast<std::uint8_t>(random());
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) frame.palette[i][k] = static_cast<std::uint8_t>(random() % 64);
        frame.colours[i] = widen_dac_value(frame.palette[i][0]) |
                           widen_dac_value(frame.palette[i][1]) << 8 |
                           widen_dac_value(frame.palette[i][2]) << 16 | 0xFF000000u;
    }
    return frame;
}

// Calm's kind of picture: any colour at any pixel, red, green, blue and 255.
std::vector<std::uint8_t> random_true_colour_picture() {
    std::mt19937 random(22);
    std::vector<std::uint8_t> picture(picture_width * picture_height * 4);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    }
    return picture;
}

class GlPictureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("gl_picture_test", 0, 0, 64, 64,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(load_gl_functions(gl, error)) << error;
        ASSERT_TRUE(picture.create(gl, error)) << error;
        gl.GenTextures(1, &target);
        gl.GenFramebuffers(1, &framebuffer);
        frame = random_frame();
        picture.upload(frame.indices.data(), frame.palette);
    }
    static void TearDownTestSuite() {
        picture.destroy();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The largest difference in any channel between the shader's and the scaler's pixels of a
    // `width` x `height` target with the picture in `rect`.
    static int largest_difference(Scaling scaling, const PixelRect& rect, int width, int height,
                                  int framebuffer_width, int framebuffer_height,
                                  std::string& where) {
        use_framebuffer(framebuffer_width, framebuffer_height);
        picture.draw(scaling, rect, width, height);
        std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * height);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

        std::vector<std::uint32_t> expected(drawn.size(), 0xFF000000u);  // black bars
        PictureScaler scaler;
        scaler.set_scaling(scaling);
        auto* corner = reinterpret_cast<std::uint8_t*>(
            expected.data() + static_cast<std::size_t>(rect.y) * width + rect.x);
        if (true_colour.empty()) {
            scaler.scale(frame.indices.data(), frame.colours, corner, width * 4, rect.width,
                         rect.height);
        } else {
            std::vector<std::uint32_t> colours(picture_width * picture_height);
            std::memcpy(colours.data(), true_colour.data(), true_colour.size());
            scaler.scale_colours(colours.data(), corner, width * 4, rect.width, rect.height);
        }

        int worst = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t e = expected[static_cast<std::size_t>(y) * width + x];
                // OpenGL's rows count from the bottom.
                const std::uint32_t d = drawn[static_cast<std::size_t>(height - 1 - y) * width + x];
                for (int k = 0; k < 3; ++k) {
                    const int difference =
                        std::abs(int((e >> (8 * k)) & 0xFF) - int((d >> (8 * k)) & 0xFF));
                    if (difference > worst) {
                        worst = difference;
                        where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    }
                }
            }
        }
        return worst;
    }

    // Drawn into a texture of this size (the whole of which the picture's black clears).
    static void use_framebuffer(int width, int height) {
        if (width == framebuffer_width && height == framebuffer_height) return;
        framebuffer_width = width;
        framebuffer_height = height;
        gl.BindTexture(GL_TEXTURE_2D, target);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
    }

    static SDL_Window* window;
    static SDL_GLContext context;
    static GlFunctions gl;
    static GlPicture picture;
    static GLuint target;
    static GLuint framebuffer;
    static int framebuffer_width;
    static int framebuffer_height;
    static Frame frame;
    static std::vector<std::uint8_t> true_colour;  // uploaded instead of the frame, when not empty
};

SDL_Window* GlPictureTest::window = nullptr;
SDL_GLContext GlPictureTest::context = nullptr;
GlFunctions GlPictureTest::gl;
GlPicture GlPictureTest::picture;
GLuint GlPictureTest::target = 0;
GLuint GlPictureTest::framebuffer = 0;
int GlPictureTest::framebuffer_width = 0;
int GlPictureTest::framebuffer_height = 0;
Frame GlPictureTest::frame;
std::vector<std::uint8_t> GlPictureTest::true_colour;

TEST_F(GlPictureTest, EveryWidthAndEveryHeightGivesTheScalersColumnsAndRows) {
    constexpr int across = 3;  // rows of a picture of each width, columns of each height
    for (const Scaling scaling : {Scaling::sharp, Scaling::nearest, Scaling::vga}) {
        int worst = 0;
        std::string at;
        // vga's columns are sharp's; its rows are its own.
        for (int size = 1; size <= largest && scaling != Scaling::vga; ++size) {
            std::string where;
            const int wide = largest_difference(scaling, {0, 0, size, across}, size, across,
                                                largest, across, where);
            if (wide > worst) worst = wide, at = std::to_string(size) + " wide at " + where;
        }
        for (int size = 1; size <= largest; ++size) {
            std::string where;
            const int tall = largest_difference(scaling, {0, 0, across, size}, across, size, across,
                                                largest, where);
            if (tall > worst) worst = tall, at = std::to_string(size) + " tall at " + where;
        }
        const char* name = scaling == Scaling::sharp     ? "sharp"
                           : scaling == Scaling::nearest ? "nearest"
                                                         : "vga";
        EXPECT_LE(worst, 1) << name << ": " << at;
        std::printf("%s: largest difference over every width and height %d\n", name, worst);
    }
}

TEST_F(GlPictureTest, WholeWindowsMatchTheScalerWithBlackAroundThePicture) {
    const std::pair<int, int> windows[] = {{960, 720},   {1234, 925}, {1920, 1080}, {3840, 2160},
                                           {1023, 767},  {321, 241},  {1600, 1200}, {800, 1300},
                                           {2560, 1440}, {1366, 768}, {2667, 2000}, {1333, 1000}};
    for (const Scaling scaling :
         {Scaling::sharp, Scaling::nearest, Scaling::integer, Scaling::vga}) {
        for (const auto& [width, height] : windows) {
            std::string where;
            const PixelRect rect = picture_rect_in_window(scaling, width, height);
            EXPECT_LE(largest_difference(scaling, rect, width, height, width, height, where), 1)
                << width << "x" << height << " scaling " << static_cast<int>(scaling) << " at "
                << where;
        }
    }
}

TEST_F(GlPictureTest, TrueColourPicturesMatchTheScaler) {
    true_colour = random_true_colour_picture();
    picture.upload_colours(true_colour.data());
    for (const Scaling scaling : {Scaling::sharp, Scaling::nearest, Scaling::vga}) {
        for (const auto& [width, height] : {std::pair{960, 720}, {1234, 925}, {2667, 2000}}) {
            std::string where;
            const PixelRect rect = picture_rect_in_window(scaling, width, height);
            EXPECT_LE(largest_difference(scaling, rect, width, height, width, height, where), 1)
                << width << "x" << height << " scaling " << static_cast<int>(scaling) << " at "
                << where;
        }
    }
    true_colour.clear();
    picture.upload(frame.indices.data(), frame.palette);
}

TEST_F(GlPictureTest, NoRoomForAPictureIsAllBlack) {
    std::string where;
    EXPECT_EQ(largest_difference(Scaling::sharp, {0, 0, 0, 0}, 2, 300, 2, 300, where), 0) << where;
}

}  // namespace
