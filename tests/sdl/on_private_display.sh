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
# The server writes its display number into the FIFO once it takes connections: the read wakes
# at that line, or at the server's end (the FIFO closed with nothing written). The time limit
# only bounds a hang.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
read -r -t 30 number <"$work/display" || true
[ -n "$number" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
DISPLAY=":$number"
export DISPLAY LP_NUM_THREADS=2
# Mesa's own allocations at exit are not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
