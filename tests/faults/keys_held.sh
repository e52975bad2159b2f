#!/usr/bin/env bash
# Keys held down long enough to repeat: a letter and an arrow together, then F1, whose repeats
# reach the hidden show, which takes no key but Escape. Escape returns to the main show, and a
# second Escape ends it.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
# Each key is held for a second and a half: the length of the press, not a wait for anything.
xdotool keydown a keydown Right
sleep 1.5
xdotool keyup Right keyup a
expect_still_running "held keys that are neither Escape nor F1 must not end the show"
xdotool keydown F1
sleep 1.5
xdotool keyup F1
expect_still_running "a held F1 must not end the show"
press Escape
expect_still_running "Escape in the hidden show must return to the main show"
ask_end Escape
expect_asked_end
