#!/usr/bin/env bash
# The pointer is hidden over the picture while the mouse rests, shown when it moves, and
# hidden again once it rests.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
xdotool mousemove --window "$window" 100 100
pointer_is() {
    [ "$("$window_probe" pointer)" = "$1" ]
}
wait_until "the pointer stays hidden while the mouse moves" pointer_is shown
wait_until "the pointer stays shown while the mouse rests" pointer_is hidden
xdotool mousemove --window "$window" 200 150
wait_until "the pointer is not shown again" pointer_is shown
press Escape
expect_clean_end
