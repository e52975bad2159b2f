#!/usr/bin/env bash
# Escape pressed the moment the window appears, while the show is still at its first frame:
# the show ends after that frame as after any other.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
"$keyboard_probe" escape-on-map >"$work/escaped" &
probe_pid=$!
probe_watching() {
    grep -q watching "$work/escaped" && return 0
    kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended before it watched the screen"
    return 1
}
wait_until "the probe did not start watching the screen" probe_watching
start_intro
wait "$probe_pid" || fail "the probe could not press Escape"
expect_asked_end
