// What the web page should have shown and played, from the headless PC and the desktop's
// music player.
//
//   web_reference_digests KEYS FRAMES
//     runs the intro with the key strokes the page took (KEYS: frame:ascii:scan,... or "-"),
//     each at the frame count the page had presented when it took it, and prints
//     "frame N DIGEST" for each frame asked for (FRAMES: n,...)
//   web_reference_digests --calm-from FIRST KEYS FRAMES
//     the same for the pictures calm shows of those frames, calm turned on at frame FIRST (0:
//     from the start, as the capture tool's --calm): the digest of each picture's RGBA bytes
//   web_reference_digests --music FRAMES [chip|card]
//     renders the song's first FRAMES stereo frames in the chip's sound (the default) or the
//     AdLib card's, as the desktop's player plays them, and prints "music FRAMES DIGEST"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/card_sound.h"
#include "platform/digests.h"
#include "platform/headless/headless.h"
#include "platform/hsc_music.h"
#include "platform/pc.h"
#include "platform/picture/calm_view.h"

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

int print_music_digest(std::uint64_t frames, SoundMode sound) {
    HscMusic music;
    if (!music.load(compiled_music_module, music_module_bytes)) return 1;
    CardSound card;
    std::vector<std::int16_t> block(1000 * HscMusic::channels);
    std::uint64_t digest = digest_start;
    for (std::uint64_t done = 0; done < frames;) {
        const std::size_t now =
            static_cast<std::size_t>(std::min<std::uint64_t>(1000, frames - done));
        music.render(block.data(), now);
        card.play(block.data(), now, sound);
        digest = digest_samples(digest, block.data(), now * HscMusic::channels);
        done += now;
    }
    std::printf("music %llu %s\n", static_cast<unsigned long long>(frames),
                digest_hex(digest).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool calm_on = argc == 5 && std::string(argv[1]) == "--calm-from";
    const std::uint32_t calm_from = calm_on ? static_cast<std::uint32_t>(number(argv[2])) : 0;
    if (calm_on) {
        argc -= 2;
        argv += 2;
    }
    const bool music = argc > 1 && std::string(argv[1]) == "--music";
    SoundMode sound = SoundMode::chip;
    if (argc != 3 && !(music && argc == 4 && parse_sound_mode(argv[3], sound))) {
        std::fprintf(stderr,
                     "usage: web_reference_digests [--calm-from N] frame:ascii:scan,...|- n,...\n"
                     "       web_reference_digests --music FRAMES [chip|card]\n");
        return 2;
    }
    if (music) return print_music_digest(number(argv[2]), sound);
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
    calm::CalmView calm_view;
    std::vector<std::uint8_t> calm_picture(calm::picture_bytes);
    headless::on_present([&](const headless::PresentedFrame& frame) {
        const bool calm_shows = calm_on && frame.index >= calm_from;
        if (calm_shows) calm_view.show(frame.pixels, *frame.palette, calm_picture.data());
        if (wanted.count(frame.index) == 0) return;
        const std::uint64_t digest =
            calm_shows ? digest_bytes(digest_start, calm_picture.data(), calm_picture.size())
                       : frame_digest(frame.pixels, 64000, *frame.palette);
        std::printf("frame %u %s\n", frame.index, digest_hex(digest).c_str());
    });
    intro_main(Console::quiet);
    return 0;
}
