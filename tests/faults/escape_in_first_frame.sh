#!/usr/bin/env bash
# Escape pressed the moment the window appears, while the show is still at its first frame:
# the show ends after that frame as after any other.
source "$(dirname "$0")/fault_harness.sh"
start_xvfb
"$fault_probe" escape-on-map >"$work/escaped" &
probe_pid=$!
sleep 0.2  # the probe watches the screen before the intro starts
start_marked_intro
wait "$probe_pid" || fail "the probe could not press Escape"
end_asked_ms=$(now_ms)
expect_quick_clean_end
