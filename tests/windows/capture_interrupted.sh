#!/usr/bin/env bash
# Ctrl+C in the console (Wine makes SIGINT the console's Ctrl+C) ends tornpaper-capture.exe with
# 128 + SIGINT's number, as on Linux: the frames written so far stay, the WAV that was not yet
# complete and every temporary file are removed.
#   capture_interrupted.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
mkdir "$work/out"
(cd "$work/out" && exec "$wine_loader" "$programs/tornpaper-capture.exe" --frames 100000 \
    --png frames --wav music.wav) >"$work/stdout" 2>"$work/stderr" &
intro_pid=$!
frames_written() { [ -e "$work/out/frames/frame-000010.png" ]; }
wait_until "no frames were written" frames_written
kill -INT "$intro_pid"
wait_for_exit
[ "$status" -eq 130 ] || fail "exit status $status, not 130"
grep -q "interrupted; the files not yet complete were removed" "$work/stderr" ||
    fail "no word of the interruption"
[ ! -e "$work/out/music.wav" ] || fail "the incomplete WAV was left"
leftovers=$(find "$work/out" -name '*.partial-*')
[ -z "$leftovers" ] || fail "temporary files were left: $leftovers"
echo "interrupted after $(ls "$work/out/frames" | wc -l) frames"
