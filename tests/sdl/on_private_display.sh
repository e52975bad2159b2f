#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb, 24 bits, a free display number), whose
# OpenGL is Mesa's software rasteriser on two threads.
#   on_private_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
give_up_at=$((SECONDS + 30))  # only bounds a hang
until [ -s "$work/display" ]; do  # written once the server takes connections
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    [ "$SECONDS" -lt "$give_up_at" ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.02
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY LP_NUM_THREADS=2
# Mesa's own allocations at exit are not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
