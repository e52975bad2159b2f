#!/usr/bin/env bash
# tornpaper-capture.exe refuses, before it writes anything, the outputs that Windows cannot hold
# as files: names Windows keeps for its devices (with any extension), names with a character
# Windows allows in none, names that end in a dot or a space (which Windows drops), names longer
# than 255 UTF-16 units; and two outputs whose names differ only in case, which Windows takes for
# one file. Each with status 2 and the reason.
#   capture_refuses_names.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
mkdir -p "$work/out"
echo "an older recording" >"$work/out/Existing.wav"
# refused REASON ARGUMENT...: the run with --frames 5 and those arguments says REASON.
refused() {
    local wanted=$1
    shift
    fail_context="--frames 5 $*"
    status=0
    (cd "$work/out" && exec "$wine_loader" "$programs/tornpaper-capture.exe" --frames 5 "$@") \
        >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, not 2: $(cat "$work/stderr")"
    grep -qF -- "$wanted" "$work/stderr" || fail "no \"$wanted\" in: $(cat "$work/stderr")"
    [ "$(ls -A "$work/out")" = Existing.wav ] || fail "something was written: $(ls -A "$work/out")"
}
refused "the device AUX" --wav aux.wav
refused "the device COM1" --wav COM1
refused "the device CON" --wav con
refused "the device NUL" --wav nul.wav
refused "the device LPT1" --png lpt1
refused "the device PRN" --wav music.wav --export-assets prn.d
refused "the device AUX" --wav "AUX .wav"
refused "no ':' in a name" --wav 12:30.wav
refused "no '*' in a name" --wav "a*b.wav"
refused "no '?' in a name" --wav "what?.wav"
refused "no '|' in a name" --png "a|b"
refused "drops the dots and spaces" --wav music.wav.
refused "drops the dots and spaces" --png "frames\\more "
long=$(printf '\xf0\x9d\x84\x9e%.0s' $(seq 127))  # 127 x U+1D11E: 254 UTF-16 units, 508 bytes
refused "(258 UTF-16 units, at most 255)" --wav "$long.wav"
# Names that differ only in case are one file on Windows.
refused "name the same file" --export-assets assets --wav 'ASSETS\Font.bin'
refused "is where --png writes its frames" --png frames --wav 'FRAMES\frame-000001.png' --force
refused "is where --png writes its frames" --png Frames --wav 'frames\FRAME-000004.PNG'
refused "name the same file" --wav FONT.BIN --export-assets .
refused "exists (use --force" --wav EXISTING.WAV
echo "every name Windows cannot hold, and names of one file but for case, refused"
