#!/usr/bin/env bash
# Escape in the main show ends the program: exit status 0, and standard output holds the
# detection line and the two credit lines only.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
press Escape
expect_clean_end
