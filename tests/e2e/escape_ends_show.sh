#!/usr/bin/env bash
# Escape in the main show ends the program: exit status 0, and standard output holds the
# detection line and the two credit lines only. The window carries the program's icon for the
# window manager and the task bar (_NET_WM_ICON, 64 x 64, drawn from the show).
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
wait_for_window
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON)
case $icon in
    "_NET_WM_ICON = 64, 64, "*) ;;
    *) fail "the window has no 64 x 64 icon: ${icon:0:80}" ;;
esac
# 4096 pixels after the size, of more than one colour: a picture, not a blank square.
pixels=$(echo "${icon#*= 64, 64, }" | tr -d ' ' | tr ',' '\n')
[ "$(echo "$pixels" | wc -l)" -eq 4096 ] || fail "the icon holds $(echo "$pixels" | wc -l) pixels"
[ "$(echo "$pixels" | sort -u | wc -l)" -gt 16 ] || fail "the icon is nearly one colour"
press Escape
expect_clean_end
