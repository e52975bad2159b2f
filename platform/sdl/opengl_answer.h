// What the OpenGL driver said about itself, as the helper process prints it (opengl_probe.h)
// and as the window's settings file keeps it for the next start (window_memory.h), where what
// identifies the graphics stack is known (graphics_stack_identity).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sdl {

struct OpenGlDriver {
    bool shader_context = false;  // an OpenGL 3.3 core context, as the shader wants
    // GL_RENDERER, empty when the driver gives none; or, when the display offers no way to a
    // GPU (no_gpu_on_display), what it offers, and no context was made.
    std::string renderer;
    bool no_gpu_on_display = false;
    bool operator==(const OpenGlDriver&) const = default;
};

// One line: "3.3 RENDERER" for a core context as the shader wants, "other RENDERER" for the
// driver's default kind only, "display WHAT" for a display that offers no way to a GPU.
std::string format_opengl_answer(const OpenGlDriver& driver);
// nullopt for any other line.
std::optional<OpenGlDriver> parse_opengl_answer(const std::string& line);

// The answer a start got, and the graphics stack it was got on, as a digest of its identity:
// a later start on the same stack takes the answer without asking again.
struct RememberedOpenGl {
    std::uint64_t stack = 0;
    OpenGlDriver driver;
    bool operator==(const RememberedOpenGl&) const = default;
};
std::uint64_t graphics_stack_digest(const std::string& identity);
// "DIGEST ANSWER", the digest as 16 hexadecimal digits; parsed, nullopt for anything else,
// a renderer's name with a control character in it or longer than a driver's ever is too.
std::string format_remembered_opengl(const RememberedOpenGl& remembered);
std::optional<RememberedOpenGl> parse_remembered_opengl(const std::string& text);

}  // namespace sdl
