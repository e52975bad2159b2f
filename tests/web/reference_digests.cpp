// The frames the web page should have shown, from the headless PC: runs the intro with the key
// strokes the page took, each at the frame count the page had presented when it took it, and
// prints the digest of each frame asked for.
//
//   web_reference_digests KEYS FRAMES
//     KEYS    frame:ascii:scan,...  (or "-" for none)
//     FRAMES  n,...
//
// Prints "frame N DIGEST" per frame asked for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "platform/frame_digest.h"
#include "platform/headless/headless.h"

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

unsigned long number(const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        std::fprintf(stderr, "web_reference_digests: not a number: %s\n", text.c_str());
        std::exit(2);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_reference_digests frame:ascii:scan,...|- n,...\n");
        return 2;
    }
    headless::reset();
    if (std::string(argv[1]) != "-") {
        for (const std::string& key : split(argv[1], ',')) {
            const std::vector<std::string> fields = split(key, ':');
            if (fields.size() != 3) {
                std::fprintf(stderr, "web_reference_digests: bad key %s\n", key.c_str());
                return 2;
            }
            headless::script_key(static_cast<std::uint32_t>(number(fields[0])),
                                 KeyStroke{static_cast<std::uint8_t>(number(fields[1])),
                                           static_cast<std::uint8_t>(number(fields[2]))});
        }
    }
    std::set<std::uint32_t> wanted;
    for (const std::string& frame : split(argv[2], ',')) {
        wanted.insert(static_cast<std::uint32_t>(number(frame)));
    }
    if (wanted.empty()) return 2;
    headless::end_after_frames(*wanted.rbegin() + 1);
    headless::on_present([&wanted](const headless::PresentedFrame& frame) {
        if (wanted.count(frame.index) == 0) return;
        const std::uint64_t digest = frame_digest(frame.pixels, 64000, *frame.palette);
        std::printf("frame %u %s\n", frame.index, frame_digest_hex(digest).c_str());
    });
    intro_main(Console::quiet);
    return 0;
}
