#!/usr/bin/env bash
# Without a sound output tornpaper.exe says "Adlib not detected, exiting..." and ends with
# status 0. Started with a console of its own (as a double-click from Explorer starts it, here
# through wineconsole), which would close with the line unread, it says so in a message box
# too and ends once the box is closed; started from a console, it shows no box.
#   no_sound_box.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
start_desktop
expect_refused_card() {
    printf 'Adlib not detected, exiting...\r\n' | cmp -s - "$work/stdout" ||
        fail "standard output is not the no-card line"
}

status=0
SDL_AUDIODRIVER=none-such wine tornpaper.exe >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 0 ] || fail "from a console: exit status $status, not 0"
expect_refused_card

SDL_AUDIODRIVER=none-such "$wine_loader" wineconsole.exe "$(windows_path "$intro")" \
    >"$work/stdout" 2>"$work/stderr" &
intro_pid=$!
close_message_box tornpaper
wait_for_exit
[ "$status" -eq 0 ] || fail "with a console of its own: exit status $status, not 0"
echo "a message box with a console of its own, none from a console"
