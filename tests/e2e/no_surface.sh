#!/usr/bin/env bash
# A screen whose pixels the window surface cannot take (8-bit PseudoColor: SDL has no window
# surface for it): the window opens, but no picture can be drawn, so the program says so and
# ends as at Escape (text mode, the music stopped), with exit status 1 and nothing left behind.
source "$(dirname "$0")/../desktop_harness/harness.sh"
xvfb_screen=1920x1080x8 start_xvfb
start_intro INTRO_RENDERER=surface
wait_for_exit
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "no surface to draw into" "$work/stderr" || fail "no message about the window's surface"
expect_three_lines
expect_nothing_left
