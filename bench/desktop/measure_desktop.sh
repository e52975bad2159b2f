#!/usr/bin/env bash
# Runs the intro for 10 s at its default window size on a 1920 x 1080 Xvfb screen and full
# screen on a 3840 x 2160 one, music included (SDL's disk driver renders it in real time into
# /dev/null), once for each display path and scaling mode, and prints for each its processor
# use, its peak memory, the time from start to the first presented frame, and the bytes of
# picture it hands on towards the screen a presented frame. The GPU paths run on whatever
# OpenGL the machine has (Mesa's software rasteriser without a GPU, where the processor figure
# is mostly the rasteriser's own work).
#
#   bench/desktop/measure_desktop.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY UPLOAD_COUNTER_LIBRARY
#                                    [SECONDS [PATH:SCALING[:4k]...]]
# PATH is surface, shader (the GPU path with our shader) or texture (the GPU path on a driver
# without OpenGL 3.3, Mesa told to offer 3.0: SDL's renderer with the picture scaled by the
# processor); SCALING sharp, nearest, integer or vga; 4k runs it full screen on the 3840 x 2160
# screen. Default: each path in sharp scaling at both sizes, and the surface and shader paths in
# vga scaling beside them (at 960 x 720 vga is sharp; full screen at 4K its full look). From a
# configured build tree:
# cmake --build build --target measure_desktop
set -euo pipefail

intro=$1
clock_library=$2
counter_library=$3
seconds=${4:-10}
shift $(($# < 4 ? $# : 4))
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] ||
    configurations=(surface:sharp shader:sharp texture:sharp surface:sharp:4k shader:sharp:4k
                    texture:sharp:4k surface:vga:4k shader:vga:4k)

source "$(dirname "$0")/private_display.sh"
screen=1920x1080

# measure PATH SCALING [4k]: one run, one line of the table.
measure() {
    local path=$1 scaling=$2 size=${3:-} renderer=gpu environment=() options=()
    [ "$path" = surface ] && renderer=surface
    [ "$path" = texture ] && environment=(MESA_GL_VERSION_OVERRIDE=3.0)
    if [ "$size" = 4k ]; then
        options=(--fullscreen)
        [ "$screen" = 3840x2160 ] || { start_private_display 3840x2160x24; screen=3840x2160; }
    else
        [ "$screen" = 1920x1080 ] || { start_private_display 1920x1080x24; screen=1920x1080; }
    fi
    rm -f "$work/first_present" "$work/uploads"
    local start_ns
    start_ns=$(date +%s%N)
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
        UPLOAD_COUNT_FILE="$work/uploads" INTRO_RENDERER="$renderer" INTRO_SCALING="$scaling" \
        LD_PRELOAD="$counter_library $clock_library" "${environment[@]}" \
        "$intro" "${options[@]}" >/dev/null 2>&1 &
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

    local uploads
    uploads=$(cat "$work/uploads" 2>/dev/null || echo "0 0")
    awk -v ticks="$ticks" -v hz="$(getconf CLK_TCK)" -v start="$start_ns" -v end="$end_ns" \
        -v first="$(cat "$work/first_present" 2>/dev/null || echo 0)" -v peak="$peak_kb" \
        -v geometry="$geometry" -v status="$status" -v path="$path" -v scaling="$scaling" \
        -v uploads="$uploads" 'BEGIN {
        elapsed = (end - start) / 1e9
        first_ms = first > 0 ? sprintf("%.0f ms", (first - start) / 1e6) : "none"
        split(uploads, u, " ")
        per_frame = u[2] > 0 ? sprintf("%.0f", u[1] / u[2]) : "none"
        printf "%-8s %-8s %-10s %9.1f %%  %8.1f MB  %11s  %12s %8.0f  %d\n", path, scaling,
               geometry, 100 * ticks / hz / elapsed, peak / 1024, first_ms, per_frame,
               u[2] / elapsed, status
    }'
}

printf "%-8s %-8s %-10s %11s  %11s  %11s  %12s %8s  %s\n" path scaling window "processor" \
    "peak memory" "first frame" "bytes/frame" "frames/s" "exit on SIGTERM"
printf "(%d s each; processor use in %% of one core; bytes of picture handed on a presented frame)\n" \
    "$seconds"
for configuration in "${configurations[@]}"; do
    IFS=: read -r -a fields <<<"$configuration"
    measure "${fields[@]}"
done
