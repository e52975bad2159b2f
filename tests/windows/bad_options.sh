#!/usr/bin/env bash
# Bad options end both programs with status 2, the reason and where to find the usage
# on standard error, and nothing on standard output.
#   bad_options.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
expect_refused() {
    local program=$1 wanted=$2
    shift 2
    status=0
    wine "$program" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "$program $*: exit status $status, not 2"
    [ ! -s "$work/stdout" ] || fail "$program $*: printed on standard output"
    grep -q -- "$wanted" "$work/stderr" || fail "$program $*: no \"$wanted\" on standard error"
}
expect_refused tornpaper.exe "^Try 'tornpaper --help'" --bogus
expect_refused tornpaper.exe "^Try 'tornpaper --help'" --scale 0
expect_refused tornpaper-capture.exe "Try 'tornpaper-capture --help'" --frames 0
expect_refused tornpaper-capture.exe "no ffmpeg on PATH" --frames 5 --video "$work/film.mp4"
echo "refused with status 2"
