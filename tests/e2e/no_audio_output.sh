#!/usr/bin/env bash
# Without an audio output there is no AdLib card: one line, exit status 0, and no window is
# ever created.
#   no_audio_output.sh INTRO PROBE unwritable-file|no-driver
source "$(dirname "$0")/harness.sh"
start_xvfb
xev -root -event substructure >"$work/root_events" 2>&1 &
xev_pid=$!
sleep 0.3
case "$1" in
    unwritable-file) start_intro SDL_DISKAUDIOFILE="$work/missing-folder/audio.raw" ;;
    no-driver) start_intro SDL_AUDIODRIVER=no-such-driver ;;
esac
wait_for_exit
sleep 0.3
kill "$xev_pid"
wait "$xev_pid" 2>/dev/null || true
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
[ "$(cat "$work/stdout")" = "Adlib not detected, exiting..." ] || fail "standard output is not the one line"
if grep -q -E "CreateNotify|MapNotify" "$work/root_events"; then
    fail "a window was created"
fi
