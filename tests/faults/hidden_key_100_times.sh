#!/usr/bin/env bash
# The hidden-show key a hundred times in a row: the first opens the hidden show, the others
# reach it and are ignored; one Escape returns to the main show, a second ends it.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
keys=()
for _ in $(seq 100); do keys+=(F1); done
xdotool key --delay 10 "${keys[@]}"
expect_still_running "F1 must not end the show"
press Escape
expect_still_running "Escape in the hidden show must return to the main show"
ask_end Escape
expect_asked_end
