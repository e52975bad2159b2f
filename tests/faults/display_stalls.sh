#!/usr/bin/env bash
# The display stops answering. A window manager that stops after it has taken over the screen
# but before it maps the intro's window (as one that is still starting up may): the intro goes
# on without its window shown, a break signal ends it, and once the window manager goes on
# the window is mapped and the show runs as usual. An X server that stops during the show:
# a break signal still ends the intro. An X server killed during the show, three times over (the
# threads raced the end in some runs only): the intro says so and ends the show as at Escape,
# with status 1.
#   display_stalls.sh window-manager-stopped|window-manager-resumed|x-server-stopped|x-server-killed
source "$(dirname "$0")/../desktop_harness/harness.sh"

intro_window_created() {
    window=$(xdotool search --name "^$(basename "$intro")\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    intro_running || fail "the intro ended before it created its window"
    return 1
}

start_xvfb
case "$1" in
    window-manager-stopped | window-manager-resumed)
        start_window_manager
        kill -STOP "$wm_pid"
        start_intro
        wait_until "the intro created no window" intro_window_created
        # The window waits for the stopped window manager to map it; the intro goes on.
        expect_still_running_hidden "a window manager that does not map the window ended the show"
        if [ "$1" = window-manager-stopped ]; then
            ask_end TERM
        else
            kill -CONT "$wm_pid"
            wait_for_window
            expect_still_running "the window manager's late map ended the show"
            ask_end Escape
        fi
        ;;
    x-server-stopped)
        start_intro
        wait_for_window
        wait_for_frames 5
        kill -STOP "$xvfb_pid"
        ask_end TERM
        ;;
    x-server-killed)
        for run in 1 2 3; do
            fail_context="run $run"
            rm -f "$XDG_CONFIG_HOME/tornpaper/window"
            start_intro
            wait_for_window
            wait_for_frames 5
            kill -KILL "$xvfb_pid"
            wait "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=
            wait_for_exit
            [ "$status" -eq 1 ] || fail "exit status $status, not 1"
            has_line "^[a-z-]+: the display was lost; ending without it$" "$work/stderr" ||
                fail "the intro did not say that the display was lost"
            # The program's own end, not Xlib's exit() nor one at once: the window is remembered.
            [ -f "$XDG_CONFIG_HOME/tornpaper/window" ] || fail "the end skipped the program's own"
            expect_nothing_left
            [ "$run" -eq 3 ] || start_xvfb
        done
        exit 0
        ;;
esac
expect_asked_end
