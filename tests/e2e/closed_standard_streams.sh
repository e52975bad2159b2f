#!/usr/bin/env bash
# Started with standard output, standard error or all three standard streams closed, the intro
# runs its show and ends at Escape as usual, and nothing it prints lands in a file it opened
# (here the audio output, the first file it opens).
#   closed_standard_streams.sh stdout|stderr|all
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
audio="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw"
case "$1" in
    stdout) env $audio "$intro" >&- 2>"$work/stderr" & ;;
    stderr) env $audio "$intro" >"$work/stdout" 2>&- & ;;
    all) env $audio "$intro" <&- >&- 2>&- & ;;
esac
intro_pid=$!
wait_for_window
wait_for_frames 5
press Escape
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
for text in "Adlib detected" "HSC-Playroutines" "R-Wick" "disk i/o audio driver"; do
    if grep -q -a -F "$text" "$work/audio.raw"; then fail "\"$text\" was written into the audio output"; fi
done
