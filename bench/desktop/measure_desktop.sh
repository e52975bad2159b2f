#!/usr/bin/env bash
# Runs the intro for 10 s at its default window size on a 1920 x 1080 Xvfb screen and full
# screen on a 3840 x 2160 one, music included (SDL's disk driver renders it in real time into
# /dev/null), once for each display path and scaling mode, and prints for each its processor
# use and the X server's beside it, its peak memory, the time from start to the first presented
# frame, the bytes of picture it hands on towards the screen a presented frame, and its
# processor use over the floor's: a plain SDL program blitting the frame at 70 Hz at the same
# size (blit_floor.cpp) plus the music player and OPL alone (music_floor.cpp), both measured in
# the same run, the program's own alone and with the X server's work for each. The GPU paths
# run on whatever OpenGL the machine has (Mesa's software rasteriser without a GPU, where the
# processor figure is mostly the rasteriser's own work).
#
#   bench/desktop/measure_desktop.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY UPLOAD_COUNTER_LIBRARY
#                                    BLIT_FLOOR MUSIC_FLOOR [SECONDS [PATH:SCALING[:4k]...]]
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
blit_floor=$4
music_floor=$5
seconds=${6:-10}
shift $(($# < 6 ? $# : 6))
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] ||
    configurations=(surface:sharp shader:sharp texture:sharp surface:sharp:4k shader:sharp:4k
                    texture:sharp:4k surface:vga:4k shader:vga:4k)

source "$(dirname "$0")/private_display.sh"
screen=1920x1080

# ticks PID: the processor time the process has taken so far, in clock ticks.
ticks() {
    local stat
    read -r -a stat <"/proc/$1/stat"
    echo $((stat[13] + stat[14]))
}

# use_screen 4k|"": the private Xvfb of that size, started when another one runs.
use_screen() {
    if [ "$1" = 4k ]; then
        [ "$screen" = 3840x2160 ] || { start_private_display 3840x2160x24; screen=3840x2160; }
    else
        [ "$screen" = 1920x1080 ] || { start_private_display 1920x1080x24; screen=1920x1080; }
    fi
}

# sample PID: after $seconds, sets $own and $server to the processor use of PID and of the X
# server since the process started, in % of one core, and $peak_kb to its peak resident size.
# The X server's ticks at the start are in $server_ticks_at_start.
sample() {
    local pid=$1 start_ns=$2 end_ns own_ticks server_ticks hz
    sleep "$seconds"
    own_ticks=$(ticks "$pid")
    server_ticks=$(ticks "$xvfb_pid")
    end_ns=$(date +%s%N)
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    hz=$(getconf CLK_TCK)
    own=$(awk -v t="$own_ticks" -v hz="$hz" -v ns=$((end_ns - start_ns)) 'BEGIN { printf "%.1f", 100 * t / hz / (ns / 1e9) }')
    server=$(awk -v t=$((server_ticks - server_ticks_at_start)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
        'BEGIN { printf "%.1f", 100 * t / hz / (ns / 1e9) }')
}

# run_floor COMMAND...: runs a floor program (which ends by itself after the measurement) for
# $seconds and sets $own and $server as sample does.
run_floor() {
    local start_ns
    server_ticks_at_start=$(ticks "$xvfb_pid")
    start_ns=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    intro_pid=$!
    sample "$intro_pid" "$start_ns"
    kill -KILL "$intro_pid"
    wait "$intro_pid" 2>/dev/null || true
    intro_pid=
}

# measure_floors: the blit floor at each size and the music floor, for the ratios below.
declare -A floor_own floor_server
measure_floors() {
    local size
    for size in "" 4k; do
        use_screen "$size"
        run_floor "$blit_floor" $((seconds + 5)) \
            "$([ "$size" = 4k ] && echo full-screen || echo 960x720)"
        floor_own[blit$size]=$own floor_server[blit$size]=$server
        printf "%-8s %-8s %-10s %9s %%  %9s %%\n" blit - "${size:-960x720}" "$own" "$server"
    done
    run_floor env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$music_floor" $((seconds + 5))
    floor_own[music]=$own
    printf "%-8s %-8s %-10s %9s %%  %9s\n" music - - "$own" -
}

# measure PATH SCALING [4k]: one run, one line of the table.
measure() {
    local path=$1 scaling=$2 size=${3:-} renderer=gpu environment=() options=()
    [ "$path" = surface ] && renderer=surface
    [ "$path" = texture ] && environment=(MESA_GL_VERSION_OVERRIDE=3.0)
    [ "$size" = 4k ] && options=(--fullscreen)
    use_screen "$size"
    # The window measured is the default one, not one the run before remembered (full screen).
    rm -rf "$work/first_present" "$work/uploads" "$XDG_CONFIG_HOME"
    local start_ns
    server_ticks_at_start=$(ticks "$xvfb_pid")
    start_ns=$(date +%s%N)
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
        UPLOAD_COUNT_FILE="$work/uploads" INTRO_RENDERER="$renderer" INTRO_SCALING="$scaling" \
        LD_PRELOAD="$counter_library $clock_library" "${environment[@]}" \
        "$intro" "${options[@]}" >/dev/null 2>&1 &
    intro_pid=$!
    sample "$intro_pid" "$start_ns"

    local window geometry status=0
    window=$(xdotool search --onlyvisible --name "^$(basename "$intro")\$" | head -n 1)
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    kill -TERM "$intro_pid"
    wait "$intro_pid" || status=$?
    intro_pid=

    local uploads
    uploads=$(cat "$work/uploads" 2>/dev/null || echo "0 0")
    awk -v own="$own" -v server="$server" -v start="$start_ns" -v seconds="$seconds" \
        -v first="$(cat "$work/first_present" 2>/dev/null || echo 0)" -v peak="$peak_kb" \
        -v geometry="$geometry" -v status="$status" -v path="$path" -v scaling="$scaling" \
        -v uploads="$uploads" -v blit="${floor_own[blit$size]}" \
        -v blit_server="${floor_server[blit$size]}" -v music="${floor_own[music]}" 'BEGIN {
        first_ms = first > 0 ? sprintf("%.0f ms", (first - start) / 1e6) : "none"
        split(uploads, u, " ")
        per_frame = u[2] > 0 ? sprintf("%.0f", u[1] / u[2]) : "none"
        floor = blit + music
        printf "%-8s %-8s %-10s %9.1f %%  %9.1f %%  %8.1f MB  %11s  %12s %8.0f  %d  %6.2f x  %6.2f x\n",
               path, scaling, geometry, own, server, peak / 1024, first_ms, per_frame,
               u[2] / seconds, status, (floor > 0 ? own / floor : 0),
               (floor + blit_server > 0 ? (own + server) / (floor + blit_server) : 0)
    }'
}

printf "%-8s %-8s %-10s %11s  %11s  %11s  %11s  %12s %8s  %s  %s  %s\n" path scaling window \
    "processor" "X server" "peak memory" "first frame" "bytes/frame" "frames/s" "exit on SIGTERM" \
    "x floor" "x floor with X"
printf "(%d s each; processor use in %% of one core; bytes of picture handed on a presented frame;\n" \
    "$seconds"
printf " x floor: the program's processor over the blit floor's at its size plus the music's,\n"
printf " with X: the program's and the X server's over the blit floor's, its X server's and the music's)\n"
measure_floors
for configuration in "${configurations[@]}"; do
    IFS=: read -r -a fields <<<"$configuration"
    measure "${fields[@]}"
done
