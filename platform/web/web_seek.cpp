// Seeking on the page: the moment on the screen, and the seeks the page asks for (its address,
// the timeline, the seek keys), which the show takes between two frames (web_pc.cpp's
// show_seek_requested). The moment's notation and arithmetic are show_moment.h's, the same on
// every channel; the page only hands texts and frame numbers across.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/launcher_keys.h"
#include "platform/show_moment.h"
#include "platform/web/web_pc.h"

namespace {

ShowMoment screen_moment;  // the moment of the frame presented last
std::optional<ShowMoment> pending_seek;

// Where the page writes a moment's text (UTF-8, cut to fit) and reads one back.
constexpr std::size_t moment_text_bytes = 256;
char moment_text[moment_text_bytes];
std::string moment_message;  // why the last text was no moment, or the last moment formatted

// The moment a new seek starts from: the one asked for last, so that a key held or pressed
// again goes on from where the last press went, not from the frame still on the screen.
const ShowMoment& seek_start() {
    return pending_seek ? *pending_seek : screen_moment;
}

void ask_for(const ShowMoment& moment) {
    pending_seek = moment;
}

}  // namespace

namespace web {

std::optional<ShowMoment> take_pending_seek() {
    std::optional<ShowMoment> taken = pending_seek;
    pending_seek.reset();
    if (taken) screen_moment = *taken;
    return taken;
}

bool seek_pending() {
    return pending_seek.has_value();
}

void follow_presented(const ShowPlace& place) {
    follow_moment(screen_moment, place);
}

void forget_moment() {
    screen_moment = ShowMoment{};
    pending_seek.reset();
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_moment_text() {
    return moment_text;
}
EMSCRIPTEN_KEEPALIVE std::size_t web_moment_text_bytes() {
    return moment_text_bytes;
}

// Asks for the moment whose text the page wrote: 1 when it is one, else 0 with the reason in
// web_moment_message.
EMSCRIPTEN_KEEPALIVE int web_seek_to_text() {
    const auto moment = parse_moment(moment_text, moment_message);
    if (!moment) return 0;
    ask_for(*moment);
    return 1;
}

// Asks for the presented frame `frame` along the moment's path (the timeline): the path is cut
// back to it, or its last part goes on to it.
EMSCRIPTEN_KEEPALIVE void web_seek_to_frame(double frame) {
    const ShowMoment& from = seek_start();
    const std::int64_t target = frame < 0                   ? 0
                                : frame > moment_last_frame ? moment_last_frame
                                                            : static_cast<std::int64_t>(frame);
    ask_for(moment_moved(from, target - std::int64_t{moment_presented_frame(from)}));
}

// One of the launcher's seek commands (launcher_keys.h): 1 when it is one.
EMSCRIPTEN_KEEPALIVE int web_seek_command(int command) {
    const ShowMoment& from = seek_start();
    const std::int64_t last = moment_last_frame;
    const std::int64_t at = moment_presented_frame(from);
    const auto moved = [&](std::int64_t frames) {
        return moment_moved(from, std::min(frames, last - at));
    };
    switch (static_cast<LauncherCommand>(command)) {
        case LauncherCommand::seek_back:
            ask_for(moved(-seek_step_frames));
            return 1;
        case LauncherCommand::seek_forward:
            ask_for(moved(seek_step_frames));
            return 1;
        case LauncherCommand::frame_back:
            ask_for(moved(-1));
            return 1;
        case LauncherCommand::frame_forward:
            ask_for(moved(1));
            return 1;
        case LauncherCommand::previous_change:
            ask_for(moment_at_previous_change(from));
            return 1;
        case LauncherCommand::next_change: {
            const ShowMoment next = moment_at_next_change(from);
            if (moment_presented_frame(next) <= moment_last_frame) ask_for(next);
            return 1;
        }
        default:
            return 0;
    }
}

// The moment on the screen (or the one asked for, while a seek is under way) in a style of
// show_moment.h's MomentStyle: 0 clock, 1 seconds (the address's), 2 frames.
EMSCRIPTEN_KEEPALIVE const char* web_moment_now(int style) {
    moment_message = format_moment(seek_start(), static_cast<MomentStyle>(style));
    return moment_message.c_str();
}
// Its presented frame, for the timeline.
EMSCRIPTEN_KEEPALIVE double web_moment_frame() {
    return moment_presented_frame(seek_start());
}
// Why the last text was no moment.
EMSCRIPTEN_KEEPALIVE const char* web_moment_message() {
    return moment_message.c_str();
}
// The farthest presented frame a moment reaches: the timeline's end.
EMSCRIPTEN_KEEPALIVE double web_moment_last_frame() {
    return moment_last_frame;
}
}
