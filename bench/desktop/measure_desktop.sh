#!/usr/bin/env bash
# Runs the intro for 10 s on a 1920 x 1080 Xvfb screen at its default window size, music
# included (SDL's disk driver renders it in real time into /dev/null), and prints its processor
# use, its peak memory and the time from start to the first presented frame.
#
#   bench/desktop/measure_desktop.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY [SECONDS]
# or, from a configured build tree: cmake --build build --target measure_desktop
set -euo pipefail

intro=$1
clock_library=$2
seconds=${3:-10}

source "$(dirname "$0")/private_display.sh"

start_ns=$(date +%s%N)
env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
    LD_PRELOAD="$clock_library" "$intro" >/dev/null 2>&1 &
intro_pid=$!
sleep "$seconds"

# Processor time of all the intro's threads (the audio thread too) and its peak resident size.
read -r -a stat <"/proc/$intro_pid/stat"
end_ns=$(date +%s%N)
ticks=$((stat[13] + stat[14]))
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$intro_pid/status")
window=$(xdotool search --onlyvisible --name "^$(basename "$intro")\$" | head -n 1)
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
kill -TERM "$intro_pid"
status=0
wait "$intro_pid" || status=$?
intro_pid=

awk -v ticks="$ticks" -v hz="$(getconf CLK_TCK)" -v start="$start_ns" -v end="$end_ns" \
    -v first="$(cat "$work/first_present" 2>/dev/null || echo 0)" -v peak="$peak_kb" \
    -v geometry="$geometry" -v status="$status" 'BEGIN {
    elapsed = (end - start) / 1e9
    printf "window:               %s on a 1920x1080 screen\n", geometry
    printf "processor use:        %.1f %% of one core over %.1f s\n", 100 * ticks / hz / elapsed, elapsed
    printf "peak memory:          %.1f MB\n", peak / 1024
    if (first > 0) printf "first frame after:    %.0f ms\n", (first - start) / 1e6
    else print "first frame after:    no frame was presented"
    printf "exit status on SIGTERM: %d\n", status
}'
