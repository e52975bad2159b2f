#!/usr/bin/env bash
# Without a window manager, Alt+Enter still fills the screen with the whole picture at 4:3 and
# gives back the window as it was; --fullscreen starts so. (Nearest scaling, which the picture
# check knows, through the processor's scaler.)
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
picture_is() {
    "$window_probe" check-picture "$window" "$@" >/dev/null 2>&1
}
intro_args=(--scaling nearest --renderer surface)
start_intro
wait_for_window
wait_until "the window does not show the picture" picture_is 0 0 960 720
press alt+Return
wait_until "the window did not fill the screen: $(window_size)" window_size_is 1920x1080
wait_until "the full screen does not show the whole picture" picture_is 240 0 1440 1080
press alt+Return
wait_until "the window did not come back: $(window_size)" window_size_is 960x720
wait_until "the window does not show the whole picture again" picture_is 0 0 960 720
press Escape
expect_clean_end

fail_context="--fullscreen"
intro_args=(--fullscreen --scaling=nearest)
start_intro
wait_for_window
wait_until "the window did not fill the screen: $(window_size)" window_size_is 1920x1080
wait_until "the full screen does not show the whole picture" picture_is 240 0 1440 1080
press Escape
expect_clean_end
