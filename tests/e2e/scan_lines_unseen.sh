#!/usr/bin/env bash
# vga scaling in a window with too few picture rows for its scan lines shows the sharp picture,
# and the title and standard error say so and what would show them: full screen on a 1080p
# screen (whose title is then the plain name again), nothing on a 720p one.
# Argument: the screen, 1920x1080 or 1280x720.
source "$(dirname "$0")/../desktop_harness/harness.sh"
xvfb_screen=$1x24
name=$(basename "$intro")
needed="sharp: scan lines from 1000 rows"
title_is() {
    [ "$(xdotool getwindowname "$window")" = "$1" ]
}
said_times() {  # said_times COUNT LINE: standard error holds LINE at least COUNT times
    [ "$(grep -c -x -F "$name: $2" "$work/stderr")" -ge "$1" ]
}

start_xvfb
start_window_manager
intro_args=(--scaling vga)
start_intro
wait_for_window
if [ "$1" = 1920x1080 ]; then
    unseen="$needed: full screen shows them"
    full_screen_title=$name
else
    unseen="$needed, this screen has 720"
    full_screen_title="$name ($unseen)"
fi
wait_until "the title does not say why" title_is "$name ($unseen)"
wait_until "the window's start does not say why" said_times 1 "scaling vga ($unseen)"
press alt+Return
wait_until "the title in full screen is not '$full_screen_title'" title_is "$full_screen_title"
press alt+Return
wait_until "the title does not say why again" title_is "$name ($unseen)"
press ctrl+l
wait_until "Ctrl+L did not say sharp" said_times 1 "scaling sharp"
wait_until "the title says what sharp scaling needs" title_is "$name"
press ctrl+l
wait_until "Ctrl+L did not say why" said_times 2 "scaling vga ($unseen)"
press Pause
paused_and_why() {  # the moment comes between them
    local title
    title=$(xdotool getwindowname "$window")
    [[ "$title" == "$name (paused at "*"; $unseen)" ]]
}
wait_until "the title does not say paused and why" paused_and_why
press Escape
expect_clean_end
