#!/usr/bin/env bash
# tornpaper.exe says what its window cannot do, as on Linux: vga scaling in a window too small
# for the scan lines shows sharp and the title and standard error say what shows them; a
# window asked larger than the desktop opens as the largest that fits, and standard error says
# so.
#   window_says.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
start_desktop
title_is() {
    [ "$(xdotool getwindowname "$window")" = "$1" ]
}

unseen="sharp: scan lines from 1000 rows: full screen shows them"
start_intro --scaling vga --window-size 960x720
wait_for_window
wait_until "the title does not say why vga shows sharp" title_is "tornpaper ($unseen)"
press Escape
expect_clean_end
grep -q -F "tornpaper: scaling vga ($unseen)" "$work/stderr" || fail "standard error does not say why"

fail_context="--scale 16"
start_intro --scale 16
wait_for_window
# The window fits the 1920x1080 screen. (Where it stands is Wine's and the window manager's
# business together: each adds a frame of its own.)
fits() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -le 1920 ] && [ "$HEIGHT" -le 1080 ] && [ "$WIDTH" -ge 1000 ]
}
wait_until "the window does not fit the screen: $(xdotool getwindowgeometry "$window")" fits
press Escape
expect_clean_end
tr -d '\r' <"$work/stderr" | grep -q -E "^tornpaper: a window of 5120x3840 is larger than the \
desktop's [0-9]+x[0-9]+ free for it: it opens at [0-9]+x[0-9]+$" ||
    fail "standard error does not say the window was made smaller"
grep "a window of" "$work/stderr"
