#!/usr/bin/env bash
# Calm on Windows is Linux's: tornpaper.exe --calm, holding a frame, shows the Linux capture
# tool's calm picture of it, and Ctrl+K switches calm off (remembered in the window file); the
# Windows capture tool's --calm --flashes report over a visit to the hidden show is Linux's.
#   calm_is_linux.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
frame=400
differing=$("$calm_frame" "$frame" "$work/calm.png") || fail "calm_frame failed"
[ "${differing%% *}" -gt 2000 ] || fail "calm changes too little of frame $frame: $differing"

start_desktop
INTRO_HOLD_FRAME=$frame INTRO_RENDERER=surface start_intro --calm
wait_for_window
holding_frame() { grep -q "holding frame $frame (" "$work/stderr"; }
wait_until "frame $frame was never held on the screen" holding_frame
size=$(window_size)
"$screenshot_probe" "$window" "$work/calm.png" sharp 0 0 "${size%x*}" "${size#*x}" \
    >"$work/probe" 2>&1 || fail "the window does not show calm's picture: $(cat "$work/probe")"
xdotool key ctrl+k
wait_until "Ctrl+K did not switch calm off" grep -q "calm off" "$work/stderr"
xdotool key Escape
expect_clean_end
remembered=$(unix_path 'C:\users')/$(whoami)/AppData/Roaming/tornpaper/window
grep -q '^calm no$' "$remembered" || fail "the window file does not remember calm off"
rm -f "$remembered"  # the prefix is shared: the other tests start from no remembered window

arguments=(--frames 2000 --keys "600:F1,1500:Escape" --calm)
(cd "$work" && wine tornpaper-capture.exe "${arguments[@]}" --flashes windows.txt) ||
    fail "tornpaper-capture.exe --calm failed"
"$capture" "${arguments[@]}" --flashes "$work/linux.txt"
cmp "$work/windows.txt" "$work/linux.txt" || fail "calm's flashes differ from Linux's"
