#!/usr/bin/env bash
# With no X server and no Wayland compositor the window cannot be opened: a message on standard
# error, the music stopped, exit status 1 (a crash or a sanitizer's abort is no clean failure).
source "$(dirname "$0")/../desktop_harness/harness.sh"
mkdir "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/audio.raw" "$intro" >"$work/stdout" 2>"$work/stderr" &
intro_pid=$!
wait_for_exit
[ "$status" -eq 1 ] || fail "exit status $status without a display, not 1"
grep -q "display" "$work/stderr" || fail "no message about the display on standard error"
