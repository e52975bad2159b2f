#!/usr/bin/env bash
# The window minimised, hidden (unmapped) or resized during the show, under a window manager:
# the show goes on through each change, and ends cleanly in that state or after it.
#   window_states.sh INTRO E2E_PROBE FAULT_PROBE minimise|hide|resize
source "$(dirname "$0")/fault_harness.sh"
start_xvfb
start_window_manager
start_marked_intro
wait_for_window
case "$1" in
    minimise)
        xdotool windowminimize --sync "$window"
        expect_still_running "minimising must not end the show"
        xdotool windowactivate --sync "$window"
        expect_still_running "restoring must not end the show"
        xdotool windowminimize --sync "$window"
        sleep 0.5
        ask_end TERM  # keys cannot reach a minimised window
        ;;
    hide)
        xdotool windowunmap --sync "$window"
        expect_still_running "hiding the window must not end the show"
        xdotool windowmap --sync "$window"
        expect_still_running "showing the window again must not end the show"
        xdotool windowunmap --sync "$window"
        sleep 0.5
        ask_end TERM
        ;;
    resize)
        # Sizes no one would choose, below the window's minimum and far beyond the screen.
        for size in "1 1" "2 3" "7 1" "1 500" "319 1" "5000 4000" "321 241" "960 720"; do
            read -r width height <<<"$size"
            xdotool windowsize "$window" "$width" "$height"
            sleep 0.3
            kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended at a ${width}x${height} window"
        done
        expect_still_running "resizing must not end the show"
        xdotool windowfocus --sync "$window"
        ask_end Escape
        ;;
esac
expect_quick_clean_end
