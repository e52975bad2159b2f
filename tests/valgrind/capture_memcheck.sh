#!/usr/bin/env bash
# A short capture under valgrind's memcheck: no invalid read or write, no use of an
# uninitialised value, no block lost for good, and the files it was asked for.
#   capture_memcheck.sh INTRO_CAPTURE
set -euo pipefail
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/frames"

status=0
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --track-origins=yes --log-file="$work/memcheck.log" \
    "$capture" --frames 50 --png "$work/frames" --wav "$work/music.wav" || status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|All heap blocks" "$work/memcheck.log" || true
if [ "$status" -ne 0 ]; then
    cat "$work/memcheck.log" >&2
    echo "FAIL: exit status $status under memcheck (99: memcheck found errors)" >&2
    exit 1
fi
frames=$(find "$work/frames" -name 'frame-*.png' | wc -l)
[ "$frames" -eq 50 ] || { echo "FAIL: $frames frames written, not 50" >&2; exit 1; }
[ -s "$work/music.wav" ] || { echo "FAIL: no WAV written" >&2; exit 1; }
