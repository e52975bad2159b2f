#!/usr/bin/env bash
# What `--renderer auto` costs beside `--renderer surface` on this machine: each runs RUNS times
# in its default window on a private 1920 x 1080 Xvfb, music included (SDL's disk driver into
# /dev/null), and one second after its first presented frame the intro's resident size, its
# peak, its threads and whether Mesa's GL is mapped into it are read. Prints the medians for
# each and auto's ratio to surface. Without a GPU auto must end on the surface path having
# asked the driver in a child process of its own, so its figures should be surface's.
# With --wine, the Windows build's tornpaper.exe runs under Wine (in a Wine prefix of its own,
# made first), its first frame taken from the line the program prints when it presents it
# (INTRO_HOLD_FRAME=0, which then holds the show), its sound SDL's dummy driver; the first
# start of auto, which finds no driver remembered and asks a helper, is also printed alone.
#
#   bench/desktop/measure_renderer_choice.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY [RUNS]
#   bench/desktop/measure_renderer_choice.sh --wine TORNPAPER_EXE [RUNS]
# or, from a configured build tree: cmake --build build --target measure_renderer_choice
set -euo pipefail

wine=
if [ "$1" = --wine ]; then
    wine=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
    shift
fi
intro=$1
clock_library=${2:-}
[ -n "$wine" ] && clock_library=
runs=${3:-9}
[ -n "$wine" ] && runs=${2:-9}

source "$(dirname "$0")/private_display.sh"
if [ -n "$wine" ]; then
    export WINEPREFIX=$work/wine WINEDEBUG=-all
    "$wine" wineboot.exe -i >/dev/null 2>&1
    wine_server=$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)
    trap '"$wine_server" -k 2>/dev/null || true; cleanup' EXIT
fi

# The intro started with RENDERER, its first frame's time (ns) in $first once it came.
start_and_await_first_frame() {
    local renderer=$1
    rm -f "$work/first_present" "$work/stderr"
    if [ -n "$wine" ]; then
        env SDL_AUDIODRIVER=dummy INTRO_HOLD_FRAME=0 INTRO_RENDERER="$renderer" \
            "$wine" "$intro" >/dev/null 2>"$work/stderr" &
        intro_pid=$!
        until grep -q "holding frame 0" "$work/stderr" 2>/dev/null; do
            kill -0 "$intro_pid" 2>/dev/null || { echo "the intro ended before its first frame" >&2; exit 1; }
            sleep 0.005
        done
        first=$(date +%s%N)
        return
    fi
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
        INTRO_RENDERER="$renderer" LD_PRELOAD="$clock_library" "$intro" >/dev/null 2>&1 &
    intro_pid=$!
    until [ -s "$work/first_present" ]; do
        kill -0 "$intro_pid" 2>/dev/null || { echo "the intro ended before its first frame" >&2; exit 1; }
        sleep 0.005
    done
    first=$(cat "$work/first_present")
}

# Ends the intro as its user would. Wine ends a process at SIGTERM without its window closing,
# so there Escape does, and the window is remembered as after any run a user ends; the
# remembered OpenGL driver with it, which the next start takes (opengl_probe.h).
end_intro() {
    if [ -z "$wine" ]; then
        kill -TERM "$intro_pid"
        return
    fi
    local window
    window=$(xdotool search --name '^tornpaper' | head -n 1)
    xdotool key --window "$window" Escape 2>/dev/null
}

# One run: prints "first_ms rss_kb peak_kb threads gl" (gl: 1 when Mesa's GL is mapped).
one_run() {
    local renderer=$1 start_ns first rss peak threads gl
    start_ns=$(date +%s%N)
    start_and_await_first_frame "$renderer"
    sleep 1
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$intro_pid/status")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$intro_pid/status")
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$intro_pid/status")
    gl=0
    grep -q -E "swrast_dri|libgallium|libGLX_mesa|libLLVM" "/proc/$intro_pid/maps" && gl=1
    end_intro
    wait "$intro_pid" || true
    intro_pid=
    echo "$(((first - start_ns) / 1000000)) $rss $peak $threads $gl"
}

median_of() {  # median of column $1 in file $2
    sort -n -k "$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf "%-8s %11s %11s %11s %8s %s\n" renderer "first frame" resident "peak" threads "GL mapped"
printf "(medians of %d runs, alternating; resident and threads 1 s after the first frame)\n" "$runs"
for _ in $(seq "$runs"); do
    for renderer in surface auto; do one_run "$renderer" >>"$work/$renderer"; done
done
for renderer in surface auto; do
    printf "%-8s %8s ms %8.1f MB %8.1f MB %8s %5s/%d\n" "$renderer" "$(median_of 1 "$work/$renderer")" \
        "$(awk -v k="$(median_of 2 "$work/$renderer")" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$(median_of 3 "$work/$renderer")" 'BEGIN { print k / 1024 }')" \
        "$(median_of 4 "$work/$renderer")" "$(awk '{ s += $5 } END { print s }' "$work/$renderer")" "$runs"
done
for column in 1:"first frame" 3:"peak memory" 4:threads; do
    awk -v a="$(median_of "${column%%:*}" "$work/auto")" -v s="$(median_of "${column%%:*}" "$work/surface")" \
        -v what="${column#*:}" 'BEGIN { printf "auto / surface, %s: %.2f\n", what, (s > 0 ? a / s : 0) }'
done
if [ -n "$wine" ]; then
    printf "auto's first start, with nothing remembered: %s ms to the first frame\n" \
        "$(head -n 1 "$work/auto" | cut -d ' ' -f 1)"
fi
