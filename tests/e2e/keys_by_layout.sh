#!/usr/bin/env bash
# The launcher's letter shortcuts are the keys that type the letters in the keyboard's layout:
# with a French AZERTY layout, Ctrl+M is the key right of L (the X server's keycode 47, QWERTY's
# semicolon) and mutes the music, while the key in QWERTY's M place (keycode 58, a comma in
# AZERTY) does nothing; Ctrl+L, whose key is where QWERTY has it, switches the scan lines.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
setxkbmap -display "$DISPLAY" fr || fail "the French layout could not be set"
setxkbmap -display "$DISPLAY" -query | grep -q "^layout: *fr$" || fail "the layout is not French"
start_intro
wait_for_window
music_lines() { grep -c -E "music (muted|on)$" "$work/stderr" || true; }
# xdotool presses the key that gives each keysym in the server's layout.
press ctrl+m
wait_until "AZERTY's Ctrl+M did not mute the music" has_line "music muted" "$work/stderr"
press ctrl+comma
wait_for_frames 2
[ "$(music_lines)" -eq 1 ] || fail "the key in QWERTY's M place did something: $(cat "$work/stderr")"
press ctrl+m
wait_until "AZERTY's Ctrl+M did not turn the music on" has_line "music on" "$work/stderr"
press ctrl+l
wait_until "AZERTY's Ctrl+L did not switch the scan lines" has_line "scaling vga" "$work/stderr"
press Escape
expect_clean_end
