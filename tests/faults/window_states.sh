#!/usr/bin/env bash
# The window minimised or hidden (unmapped) during the show under a window manager, put in full
# screen and back with Alt+Enter through the window manager, or resized to sizes no window
# manager would allow: the show goes on through each change, and ends cleanly in that state or
# after it.
#   window_states.sh minimise|hide|full-screen|resize
source "$(dirname "$0")/../desktop_harness/harness.sh"

# The window manager takes its time: a state is waited for.
has_wm_state() {
    xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state: $1"
}
expect_wm_state() {
    wait_until "the window is not $1" has_wm_state "$1"
}
is_full_screen() {
    xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}
is_not_full_screen() {
    ! is_full_screen
}
has_map_state() {
    xwininfo -id "$window" 2>/dev/null | grep -q "Map State: $1"
}
expect_map_state() {
    wait_until "the window is not $1" has_map_state "$1"
}

start_xvfb
[ "$1" = resize ] || start_window_manager  # one would keep the window at its minimum size
start_intro
wait_for_window
case "$1" in
    minimise)
        expect_wm_state Normal  # managed: the window manager will take the request
        xdotool windowminimize --sync "$window"
        expect_wm_state Iconic
        expect_still_running_hidden "minimising must not end the show"
        xdotool windowactivate --sync "$window"
        expect_wm_state Normal
        expect_still_running "restoring must not end the show"
        xdotool windowminimize --sync "$window"
        expect_wm_state Iconic
        wait_for_events 10  # the intro runs on with the window minimised
        ask_end TERM  # keys cannot reach a minimised window
        ;;
    hide)
        expect_wm_state Normal
        xdotool windowunmap --sync "$window"
        expect_map_state IsUnMapped
        expect_still_running_hidden "hiding the window must not end the show"
        xdotool windowmap --sync "$window"
        expect_map_state IsViewable
        expect_still_running "showing the window again must not end the show"
        xdotool windowunmap --sync "$window"
        wait_for_events 10
        ask_end TERM
        ;;
    full-screen)
        expect_wm_state Normal
        xdotool windowfocus --sync "$window"
        press alt+Return
        wait_until "Alt+Enter did not make the window full screen" is_full_screen
        wait_until "the full-screen window does not fill the screen" window_size_is 1920x1080
        expect_still_running "full screen must not end the show"
        press alt+Return
        wait_until "a second Alt+Enter did not leave full screen" is_not_full_screen
        wait_until "the window did not come back at its size" window_size_is 960x720
        expect_still_running "leaving full screen must not end the show"
        press alt+Return  # and end the show in full screen
        wait_until "Alt+Enter did not make the window full screen again" is_full_screen
        ask_end Escape
        ;;
    resize)
        # Below the window's minimum size, down to one pixel, and far beyond the screen.
        for size in "1 1" "2 3" "7 1" "1 500" "319 1" "5000 4000" "321 241" "960 720"; do
            read -r width height <<<"$size"
            xdotool windowsize --sync "$window" "$width" "$height"
            window_size_is "${width}x${height}" ||
                fail "the window is $(window_size), not ${width}x${height}"
            "$window_probe" events "$window" 3 || fail "the intro ended at a ${width}x${height} window"
        done
        expect_still_running "resizing must not end the show"
        xdotool windowfocus --sync "$window"
        ask_end Escape
        ;;
esac
expect_asked_end
