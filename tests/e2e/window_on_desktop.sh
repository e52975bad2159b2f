#!/usr/bin/env bash
# A window asked larger than the desktop opens as the largest of its shape that fits, frame and
# title bar on the screen, and standard error says so; one that fits opens as asked.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_window_manager

# The window's place on the screen and the window manager's frame around it, as X Y WIDTH
# HEIGHT LEFT RIGHT TOP BOTTOM.
frame_geometry() {
    {
        xwininfo -id "$window" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p'
        xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,
    } | paste -sd' '
}
frame_on_screen() {
    local x y width height left right top bottom
    read -r x y width height left right top bottom < <(frame_geometry)
    [ -n "$bottom" ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
        [ $((x + width + right)) -le 1920 ] && [ $((y + height + bottom)) -le 1080 ]
}

# intro arguments | the window's size (a pattern) | the line on standard error about it
runs=(
    "--scale 16|*|a window of 5120x3840 is larger than the desktop's [0-9]+x[0-9]+ free for it: it opens at [0-9]+x[0-9]+"
    "--window-size 3000x1000|*|a window of 3000x1000 is larger than the desktop's [0-9]+x[0-9]+ free for it: it opens at [0-9]+x[0-9]+"
    "--scale 3|960x720|"
)
for run in "${runs[@]}"; do
    IFS='|' read -r arguments size line <<<"$run"
    fail_context="run with '$arguments'"
    read -r -a intro_args <<<"$arguments"
    start_intro
    wait_for_window
    # shellcheck disable=SC2053  # $size is a pattern
    wait_until "the window is $(window_size), not $size" eval '[[ $(window_size) == $size ]]'
    wait_until "the window and its frame leave the screen: $(frame_geometry)" frame_on_screen
    echo "the window with its frame: $(frame_geometry)"
    press Escape
    expect_clean_end
    said=$(grep -c -x -E "[a-z-]+: $line" "$work/stderr" || true)
    if [ -n "$line" ]; then
        [ "$said" -eq 1 ] || fail "standard error does not say the window was made smaller"
        sed -n 's/^[a-z-]*: \(a window of .*\)/\1/p' "$work/stderr"
    else
        ! grep -q "larger than the desktop" "$work/stderr" || fail "a window that fits was said not to"
    fi
done
