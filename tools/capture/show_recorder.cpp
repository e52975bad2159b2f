#include "tools/capture/show_recorder.h"

#include "app/lifecycle.h"
#include "assets/assets.h"
#include "show/show.h"

ShowResult record_show(std::uint32_t frame_total, const std::vector<ScriptedKey>& keys,
                       bool render_music, const FrameHandler& handle_frame) {
    headless::Settings settings;
    settings.card_present = true;
    settings.render_music = render_music;
    headless::reset(settings);
    for (const ScriptedKey& key : keys) headless::script_key(key.after_frame, key.stroke);
    headless::end_after_frames(frame_total);

    ShowResult result;
    headless::on_present([&](const headless::PresentedFrame& frame) {
        if (frame.index >= frame_total) return;  // the last loops finishing after the stretch
        ++result.frames_recorded;
        if (!handle_frame(frame)) headless::end_after_frames(0);
    });

    // The intro's own steps, without its console lines and its pause.
    music_player_detect();
    music_module = compiled_music_module;
    music_player_start(music_module, music_module_bytes);
    video_bios_set_mode(video_mode_13h);
    result.shown = run_show();
    video_bios_set_mode(video_mode_text);
    music_player_stop();

    headless::on_present(nullptr);
    return result;
}
