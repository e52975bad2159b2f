#!/usr/bin/env bash
# F1 opens the hidden show; its Escape returns to the main show, and only a second Escape ends
# the program.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
press F1
expect_still_running "F1 must not end the show"
press Escape
expect_still_running "one Escape after F1 must end only the hidden show"
press Escape
expect_clean_end
