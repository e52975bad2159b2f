#include "platform/sdl/show_seek.h"

#include <mutex>
#include <optional>

#include "platform/pc.h"
#include "platform/sdl/calm_switch.h"
#include "platform/sdl/desktop_config.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/show_pause.h"
#include "platform/sdl/window.h"
#include "platform/show_moment.h"
#include "platform/show_timing.h"

namespace sdl {
namespace {

std::mutex seek_mutex;
ShowMoment presented;                 // the moment of the frame presented last
std::optional<ShowMoment> wanted;     // a seek asked for and not yet taken
std::optional<ShowMoment> under_way;  // taken, its music being made ready
bool start_taken = false;             // --start's moment was handed over

// The moment a seek key moves from: the one asked for last, else the frame on the screen.
ShowMoment seek_base() {
    return wanted ? *wanted : under_way ? *under_way : presented;
}

ShowMoment seek_target(LauncherCommand command, const ShowMoment& from) {
    switch (command) {
        case LauncherCommand::seek_back:
            return moment_moved(from, -seek_step_frames);
        case LauncherCommand::seek_forward:
            return moment_moved(from, seek_step_frames);
        case LauncherCommand::previous_change:
            return moment_at_previous_change(from);
        case LauncherCommand::next_change:
            return moment_at_next_change(from);
        case LauncherCommand::frame_back:
            return moment_moved(from, -1);
        default:  // frame_forward
            return moment_moved(from, 1);
    }
}

// A seek past the farthest moment goes no farther than it.
ShowMoment within_reach(const ShowMoment& moment) {
    const std::uint32_t frame = moment_presented_frame(moment);
    if (frame <= moment_last_frame) return moment;
    return moment_moved(moment, -static_cast<std::int64_t>(frame - moment_last_frame));
}

}  // namespace

void run_seek_command(LauncherCommand command) {
    const bool step =
        command == LauncherCommand::frame_back || command == LauncherCommand::frame_forward;
    {
        const std::lock_guard lock(seek_mutex);
        const ShowMoment from = seek_base();
        const ShowMoment target = within_reach(seek_target(command, from));
        if (target == from && !wanted) return;
        wanted = target;
    }
    if (step && !show_is_paused()) toggle_pause();  // a step stands on its frame
    wake_paused_show();
    wake_main_thread();  // the title says where the seek goes
}

bool seek_waiting() {
    const std::lock_guard lock(seek_mutex);
    return wanted.has_value();
}

std::string moment_for_title() {
    const std::lock_guard lock(seek_mutex);
    if (wanted || under_way) {
        return "seeking to " + format_moment(wanted ? *wanted : *under_way);
    }
    return show_is_paused() ? "paused at " + format_moment(presented) : "";
}

}  // namespace sdl

using namespace sdl;

bool show_seek_requested(ShowPlace& place) {
    ShowMoment target;
    {
        const std::lock_guard lock(seek_mutex);
        if (!start_taken) {
            start_taken = true;
            if (desktop_config().start && !wanted) wanted = desktop_config().start;
        }
        if (!wanted) return false;
        target = *wanted;
        under_way = target;
        wanted.reset();
    }
    const std::string text = format_moment(target);
    const std::uint64_t sample = music_sample_of_frame(moment_presented_frame(target));
    bool waited = false;
    const bool music_moved = seek_music(sample, [&] {
        waited = true;
        wake_main_thread();
        const MusicSnapshotProgress progress = music_snapshot_progress();
        if (progress.all == 0) {
            say("seeking to %s: playing the music up to it", text.c_str());
        } else {
            say("seeking to %s: waiting for the music's snapshots (%zu of %zu made)", text.c_str(),
                progress.made, progress.all);
        }
    });
    {
        const std::lock_guard lock(seek_mutex);
        under_way.reset();
        // Given up for a key or a break while it waited: the show goes on where it was.
        if (waited && !music_moved) return false;
        presented = target;
    }
    if (waited) say("seeking to %s: done", text.c_str());
    place = moment_place(target);
    number_next_frame(moment_presented_frame(target));
    calm_starts_afresh();     // calm's state after a seek is the one it starts with
    restart_retrace_clock();  // the moment's frame comes one refresh from now
    return true;
}

void show_place_presenting(const ShowPlace& place) {
    const std::lock_guard lock(seek_mutex);
    follow_moment(presented, place);
}
