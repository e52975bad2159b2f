#!/usr/bin/env bash
# --help and --version print and end with status 0; a bad option says what is wrong and how to
# get help, in two lines on standard error, and ends with status 2. None of them opens a window
# or the sound output.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
# option | exit status | the stream that holds the text | a line of that text
cases=(
    "--help|0|stdout|^  --fullscreen "
    "-h|0|stdout|^  Ctrl\+S, PrintScreen "
    "--version|0|stdout|^[a-z]+ [0-9]+\.[0-9]+\.[0-9]+$"
    "--bogus|2|stderr|unrecognized option '--bogus'"
    "--scale=0|2|stderr|^tornpaper: --scale"
    "extra|2|stderr|unexpected argument 'extra'"
    "-h|0|stdout|^  --start TIME "
    "--help|0|stdout|^  Shift\+Left, Shift\+Right"
    "--start=1:2x|2|stderr|^tornpaper: --start: \"1:2x\": not a moment"
    "--start=-3|2|stderr|^tornpaper: --start: \"-3\": a moment cannot be negative"
    "--start=h12|2|stderr|^tornpaper: --start: \"h12\": the hidden show's part needs"
    "--start=40:00|2|stderr|^tornpaper: --start: \"40:00\": past 30:00"
)
for case in "${cases[@]}"; do
    IFS='|' read -r option expected_status stream pattern <<<"$case"
    fail_context=$option
    intro_args=("$option")
    rm -f "$work/audio.raw"
    start_watching_root
    start_intro
    wait_for_exit
    [ "$status" -eq "$expected_status" ] || fail "exit status $status, not $expected_status"
    has_line "$pattern" "$work/$stream" || fail "no line /$pattern/ on $stream"
    other=stdout
    [ "$stream" = stdout ] && other=stderr
    [ ! -s "$work/$other" ] || fail "$other is not empty"
    [ ! -e "$work/audio.raw" ] || fail "the sound output was opened"
    if [ "$expected_status" -eq 2 ]; then
        [ "$(wc -l <"$work/stderr")" -eq 2 ] || fail "$(wc -l <"$work/stderr") lines, not 2"
        has_line "^Try '[a-z]+ --help'\.$" "$work/stderr" || fail "no line saying how to get help"
    fi
    no_window_while_watching || fail "a window was made"
done
