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
source "$(dirname "$0")/../desktop_harness/private_xvfb.sh"
start_private_xvfb 640x480x24 "$work" ||
    { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export LP_NUM_THREADS=2
# Mesa's own allocations at exit are not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
