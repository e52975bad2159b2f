#!/usr/bin/env bash
# Ten thousand keys typed within one second: the keyboard buffer drops what it cannot hold, the
# show goes on, and Escape still ends it once the buffer has drained.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
"$keyboard_probe" key-burst "$window" 10000 1000 || fail "the burst could not be typed"
expect_still_running "a burst of keys that are neither Escape nor F1 must not end the show"
ask_end Escape
expect_asked_end
