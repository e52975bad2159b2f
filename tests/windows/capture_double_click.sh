#!/usr/bin/env bash
# tornpaper-capture.exe started with a console of its own and no arguments (a double-click from
# Explorer, here through wineconsole) says in a message box how to use it, so that the usage
# does not flash away with the console, and ends with status 0 once the box is closed. From a
# console, no arguments are a bad command line as before (status 2, no box).
#   capture_double_click.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
start_desktop
capture=$programs/tornpaper-capture.exe

status=0
wine tornpaper-capture.exe >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] || fail "from a console: exit status $status, not 2"

"$wine_loader" wineconsole.exe "$(windows_path "$capture")" >"$work/stdout" 2>"$work/stderr" &
intro_pid=$!
close_message_box tornpaper-capture
wait_for_exit
[ "$status" -eq 0 ] || fail "with a console of its own: exit status $status, not 0"
echo "a message box with a console of its own, a bad command line from a console"
