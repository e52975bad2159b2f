#!/usr/bin/env bash
# --no-sound runs the show in silence, also with no sound output at all; --message-box shows
# why the program ends at once without a sound output, and ends when the box is closed, or
# with the box when a signal ends it.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb

fail_context="--no-sound"
intro_args=(--no-sound)
start_intro SDL_AUDIODRIVER=no-such-driver
wait_for_window
press Escape
expect_clean_end
[ ! -e "$work/audio.raw" ] || fail "a sound output was opened"

fail_context="--no-sound with a sound output"
start_intro
wait_for_window
press Escape
expect_clean_end
[ ! -e "$work/audio.raw" ] || fail "the sound output was opened"

box=
find_box() {  # xdotool cannot read the box's title, which is UTF-8 only
    box=$(xwininfo -root -children | awk -v name="\"$(basename "$intro")\":" '$2 == name { print $1 }')
    [ -n "$box" ]
}
no_box() {
    ! find_box
}

fail_context="--message-box"
intro_args=(--message-box)
start_intro SDL_AUDIODRIVER=no-such-driver
wait_until "no message box appeared" find_box
[ "$(cat "$work/stdout")" = "Adlib not detected, exiting..." ] || fail "standard output is not the one line"
xdotool windowfocus --sync "$box"
press Return
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
wait_until "the box stayed on the screen" no_box

fail_context="--message-box ended by SIGTERM"
start_intro SDL_AUDIODRIVER=no-such-driver
wait_until "no message box appeared" find_box
box_process=$(pgrep -P "$intro_pid")
kill -TERM "$intro_pid"
wait_for_exit
[ "$status" -eq $((128 + 15)) ] || fail "exit status $status, not that of SIGTERM"
wait_until "the box stayed on the screen" no_box
box_process_gone() {
    ! kill -0 "$box_process" 2>/dev/null
}
wait_until "the box's process was left running" box_process_gone
