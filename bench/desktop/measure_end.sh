#!/usr/bin/env bash
# How fast the intro ends when asked to: it runs RUNS times in a window on its own Xvfb, and
# once its show has presented a frame and run a moment longer, it gets SIGTERM, an Escape typed
# into the window, or SIGTERM while the X server is stopped (SIGSTOP), so that nothing that
# waits for the display ever returns. Prints the time from the request to the end of the
# process, median and slowest, for each way of asking.
#
#   bench/measure_end.sh INTRO FIRST_PRESENT_CLOCK_LIBRARY [RUNS]
# or, from a configured build tree: cmake --build build --target measure_end
set -euo pipefail

intro=$1
clock_library=$2
runs=${3:-20}

source "$(dirname "$0")/private_display.sh"

now_ns() { date +%s%N; }

# One run; prints the milliseconds from the request to the end.
end_time_ms() {
    local how=$1 asked_ns ended_ns
    rm -f "$work/first_present"
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FIRST_PRESENT_FILE="$work/first_present" \
        LD_PRELOAD="$clock_library" "$intro" >/dev/null 2>&1 &
    intro_pid=$!
    until [ -s "$work/first_present" ]; do
        kill -0 "$intro_pid" 2>/dev/null || { echo "the intro ended before its first frame" >&2; exit 1; }
        sleep 0.01
    done
    xdotool search --sync --onlyvisible --name "^$(basename "$intro")\$" windowfocus --sync >/dev/null
    sleep "0.$((RANDOM % 5))"  # somewhere in the first half second of the show
    asked_ns=$(now_ns)
    case "$how" in
        SIGTERM) kill -TERM "$intro_pid" ;;
        Escape) xdotool key Escape ;;  # the window has the focus: it is the only one
        stopped-X)
            kill -STOP "$xvfb_pid"
            asked_ns=$(now_ns)
            kill -TERM "$intro_pid"
            ;;
    esac
    wait "$intro_pid" || true
    ended_ns=$(now_ns)
    kill -CONT "$xvfb_pid"
    intro_pid=
    echo $(((ended_ns - asked_ns) / 1000000))
}

for how in SIGTERM Escape stopped-X; do
    for _ in $(seq "$runs"); do end_time_ms "$how"; done | sort -n | awk -v how="$how" '
        { t[NR] = $1 }
        END {
            median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "end after %-10s median %4d ms, slowest %4d ms (%d runs)\n", how ":", median, t[NR], NR
        }'
done
