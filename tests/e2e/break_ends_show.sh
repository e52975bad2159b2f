#!/usr/bin/env bash
# What a desktop adds to Escape: the window's close button, Ctrl-C typed in the window, and
# the signals that end a terminal program all end both shows the way Escape does.
#   break_ends_show.sh close|ctrl-c|TERM|INT|HUP [hidden]
# With "hidden" the break comes while the hidden show runs.
source "$(dirname "$0")/../desktop_harness/harness.sh"
how=$1
start_xvfb
start_intro
wait_for_window
if [ "${2:-}" = hidden ]; then
    press F1
    expect_still_running "F1 must not end the show"
fi
case "$how" in
    close) "$window_probe" close "$window" ;;
    ctrl-c) press ctrl+c ;;
    *) kill -s "$how" "$intro_pid" ;;
esac
expect_clean_end
