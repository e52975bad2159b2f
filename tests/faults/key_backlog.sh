#!/usr/bin/env bash
# A flood of keys, and half a second after it an Escape, all while the intro cannot take its
# events in (stopped, as a loaded machine may leave it), so that it gets them all at once when
# it goes on. A PC's keyboard buffer would have dropped most of the flood and, drained by the
# time the Escape came, kept the Escape: the show ends.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
wait_for_frames 5
kill -STOP "$intro_pid"
"$keyboard_probe" key-burst "$window" 1000 500 500 || fail "the keys could not be typed"
kill -CONT "$intro_pid"
expect_asked_end
