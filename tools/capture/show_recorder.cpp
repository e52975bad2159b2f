#include "tools/capture/show_recorder.h"

#include "platform/pc.h"

ShowResult record_show(const std::optional<ShowMoment>& start, std::uint32_t end_frame,
                       const std::vector<ScriptedKey>& keys, bool render_music,
                       const FrameHandler& handle_frame, CardSound* music_card) {
    headless::Settings settings;
    settings.card_present = true;
    settings.render_music = render_music;
    settings.music_card = music_card;
    headless::reset(settings);
    for (const ScriptedKey& key : keys) headless::script_key(key.after_frame, key.stroke);
    if (start) headless::start_at(*start);
    headless::end_after_frames(end_frame);

    ShowResult result;
    headless::on_present([&](const headless::PresentedFrame& frame) {
        if (frame.index >= end_frame) return;  // the last loops finishing after the stretch
        ++result.frames_recorded;
        if (!handle_frame(frame)) headless::end_after_frames(0);
    });

    // The card is present, so the intro runs its show; its console lines are not the tool's.
    result.shown = intro_main(Console::quiet) == 0;

    headless::on_present(nullptr);
    return result;
}
