#!/usr/bin/env bash
# Runs the intro for 10 s on a 1920 x 1080 Xvfb screen at its default window size, music
# included (SDL's disk driver renders it in real time into /dev/null), once for each display
# path and scaling mode, and prints for each its processor use, its peak memory and the time
# from start to the first presented frame. The GPU path runs on whatever OpenGL the machine
# has (Mesa's software rasteriser without a GPU).
#
#   bench/desktop/measure_desktop.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY [SECONDS [PATH:SCALING...]]
# PATH is surface or gpu, SCALING sharp, nearest or integer (default: surface and gpu, each
# nearest, as the window was drawn before sharp scaling, and sharp). From a configured build
# tree: cmake --build build --target measure_desktop
set -euo pipefail

intro=$1
clock_library=$2
seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] ||
    configurations=(surface:nearest surface:sharp gpu:nearest gpu:sharp)

source "$(dirname "$0")/private_display.sh"

# measure PATH SCALING: one run, one line of the table.
measure() {
    local path=$1 scaling=$2
    rm -f "$work/first_present"
    local start_ns
    start_ns=$(date +%s%N)
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
        INTRO_RENDERER="$path" INTRO_SCALING="$scaling" LD_PRELOAD="$clock_library" \
        "$intro" >/dev/null 2>&1 &
    intro_pid=$!
    sleep "$seconds"

    # Processor time of all the intro's threads (the audio thread too) and its peak resident size.
    local stat end_ns ticks peak_kb window geometry status=0
    read -r -a stat <"/proc/$intro_pid/stat"
    end_ns=$(date +%s%N)
    ticks=$((stat[13] + stat[14]))
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$intro_pid/status")
    window=$(xdotool search --onlyvisible --name "^$(basename "$intro")\$" | head -n 1)
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    kill -TERM "$intro_pid"
    wait "$intro_pid" || status=$?
    intro_pid=

    awk -v ticks="$ticks" -v hz="$(getconf CLK_TCK)" -v start="$start_ns" -v end="$end_ns" \
        -v first="$(cat "$work/first_present" 2>/dev/null || echo 0)" -v peak="$peak_kb" \
        -v geometry="$geometry" -v status="$status" -v path="$path" -v scaling="$scaling" 'BEGIN {
        elapsed = (end - start) / 1e9
        first_ms = first > 0 ? sprintf("%.0f ms", (first - start) / 1e6) : "none"
        printf "%-8s %-8s %-10s %9.1f %%  %8.1f MB  %11s  %d\n", path, scaling, geometry,
               100 * ticks / hz / elapsed, peak / 1024, first_ms, status
    }'
}

printf "%-8s %-8s %-10s %11s  %11s  %11s  %s\n" path scaling window "processor" "peak memory" \
    "first frame" "exit on SIGTERM"
printf "(%d s each on a 1920x1080 screen; processor use in %% of one core)\n" "$seconds"
for configuration in "${configurations[@]}"; do
    measure "${configuration%%:*}" "${configuration#*:}"
done
