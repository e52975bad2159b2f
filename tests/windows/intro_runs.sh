#!/usr/bin/env bash
# tornpaper.exe from the unpacked zip opens its window, prints exactly the three console lines
# and ends with status 0, the end not held up, on Escape, on the window's close button, on
# Ctrl+C typed in the window and on Ctrl+C in the console, also in silence on a display without
# a window manager (where Wine waits for a window manager to withdraw a window it hides); the
# window's size is remembered under %APPDATA%.
#   intro_runs.sh WINE_DIR escape|close|ctrl-c|console-ctrl-c|silent-console-ctrl-c-without-wm
source "$(dirname "$0")/wine_harness.sh"
how=$1
if [ "$how" = silent-console-ctrl-c-without-wm ]; then
    start_xvfb
    start_intro --window-size 640x480 --no-sound
else
    start_desktop
    start_intro --window-size 640x480
fi
wait_for_window
case "$how" in
    escape) xdotool key Escape ;;
    close) ask_end close ;;
    ctrl-c) xdotool key ctrl+c ;;
    # Wine makes a break signal a console's Ctrl+C.
    console-ctrl-c | silent-console-ctrl-c-without-wm) kill -INT "$intro_pid" ;;
esac
expect_clean_end
remembered=$(unix_path 'C:\users')/$(whoami)/AppData/Roaming/tornpaper/window
grep -q '^window-size 640x480$' "$remembered" || fail "the window was not remembered in %APPDATA%"
