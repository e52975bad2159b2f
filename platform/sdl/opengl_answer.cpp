/*
 * Turns an OpenGL driver's answer into one line of text and back, and puts a digest of the
 * graphics stack in front of that line for keeping. The remembered form is built on the plain one
 * in both directions. Parsing gives nullopt rather than a partial result, and only the remembered
 * form checks the renderer's length and characters.
 */
#include "platform/sdl/opengl_answer.h"

#include <cstdio>

#include "platform/digests.h"

namespace sdl {
namespace {

// Drivers name themselves in well under a hundred characters; the file keeps no longer name.
constexpr std::size_t longest_renderer = 200;

}  // namespace

std::string format_opengl_answer(const OpenGlDriver& driver) {
    const char* kind = driver.no_gpu_on_display ? "display"
                       : driver.shader_context  ? "3.3"
                                                : "other";
    return std::string(kind) + " " + driver.renderer;
}

std::optional<OpenGlDriver> parse_opengl_answer(const std::string& line) {
    // Only the first space splits, so a name may hold spaces itself; "other " parses as an empty
    // name.
    const auto space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string kind = line.substr(0, space);
    if (kind != "3.3" && kind != "other" && kind != "display") return std::nullopt;
    return OpenGlDriver{kind == "3.3", line.substr(space + 1), kind == "display"};
}

std::uint64_t graphics_stack_digest(const std::string& identity) {
    std::uint64_t digest = digest_start;
    for (const char c : identity) digest = digest_byte(digest, static_cast<std::uint8_t>(c));
    return digest;
}

std::string format_remembered_opengl(const RememberedOpenGl& remembered) {
    // Sixteen digits and the terminating zero; the padding keeps the separating space at index 16,
    // where the parser looks for it.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(remembered.stack));
    return std::string(digits) + " " + format_opengl_answer(remembered.driver);
}

std::optional<RememberedOpenGl> parse_remembered_opengl(const std::string& text) {
    constexpr std::size_t digits = 16;
    if (text.size() <= digits || text[digits] != ' ') return std::nullopt;
    std::uint64_t stack = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[i];
        // Lower case only, as %016llx writes it; "1f" gives 1 << 4 | 15 = 31.
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (value < 0) return std::nullopt;
        stack = stack << 4 | static_cast<std::uint64_t>(value);
    }
    const std::optional<OpenGlDriver> driver = parse_opengl_answer(text.substr(digits + 1));
    if (!driver || driver->renderer.size() > longest_renderer) return std::nullopt;
    for (const char c : driver->renderer) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return std::nullopt;
    }
    return RememberedOpenGl{stack, *driver};
}

}  // namespace sdl
