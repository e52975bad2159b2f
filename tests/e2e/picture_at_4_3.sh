#!/usr/bin/env bash
# The window shows the 320 x 200 frame at 4:3, scaled without blur: at the default size the
# picture fills the window; after a resize it keeps 4:3 between black bars.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro INTRO_SCALING=nearest
wait_for_window
window_size_is 960x720 || fail "default window $(window_size), not 960x720"
wait_for_frames 2  # a frame presented after the window was mapped
"$window_probe" check-picture "$window" 0 0 960 720 || fail "the picture does not fill the window"
# Wider than 4:3: bars left and right. Taller: bars above and below.
for case in "1200 600 200 0 800 600" "800 900 0 150 800 600"; do
    read -r width height x y w h <<<"$case"
    xdotool windowsize --sync "$window" "$width" "$height"
    wait_for_frames 2  # a frame presented after the intro took in the new size
    "$window_probe" check-picture "$window" "$x" "$y" "$w" "$h" ||
        fail "the picture is not at 4:3 in a ${width}x${height} window"
done
press Escape
expect_clean_end
