#!/usr/bin/env bash
# Without an audio output there is no AdLib card: one line, exit status 0, and no window is
# ever created; standard error says how to see the show all the same.
#   no_audio_output.sh unwritable-file|no-driver
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_watching_root
case "$1" in
    unwritable-file) start_intro SDL_DISKAUDIOFILE="$work/missing-folder/audio.raw" ;;
    no-driver) start_intro SDL_AUDIODRIVER=no-such-driver ;;
esac
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
[ "$(cat "$work/stdout")" = "Adlib not detected, exiting..." ] || fail "standard output is not the one line"
has_line "^$(basename "$intro"): start $(basename "$intro") with --no-sound to see the show without its \
music$" "$work/stderr" || fail "standard error does not say how to go on"
no_window_while_watching || fail "a window was created"
