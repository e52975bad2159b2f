#!/usr/bin/env bash
# Standard streams that do not take what the intro writes:
#   unread END   standard error a full pipe that nobody reads (a terminal stopped with Ctrl+S,
#                a pager at rest): END (Escape, TERM, INT or HUP) ends the show, after a key
#                whose line cannot be written; and so does display-stopped, SIGTERM with the X
#                server stopped too, where the end can only come from the watchdog, whose own
#                line cannot be written either.
#   reader-gone  standard error's reader has gone (`tornpaper 2>&1 | head -3`): the volume,
#                Pause and screenshot keys say their lines into nothing, the show goes on, and
#                Escape ends it with the window remembered.
#   size-limit   every file limited to nothing (`ulimit -f 0`), standard output one of them:
#                the show runs, and a screenshot and the remembered window each say that their
#                file is too large.
#   standard_streams.sh unread Escape|TERM|INT|HUP|display-stopped
#   standard_streams.sh reader-gone|size-limit
source "$(dirname "$0")/../desktop_harness/harness.sh"

mkdir -p "$work/pictures" "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
mkfifo "$work/errors"
: >"$work/stderr"  # what the intro says goes into the FIFO

# Starts the intro with standard error on the FIFO. The test's own end of the FIFO ($held)
# is not the intro's.
start_intro_into_fifo() {
    env "$run_mark" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        "$intro" >"$work/stdout" 2>"$work/errors" {held}>&- &
    intro_pid=$!
}

start_xvfb
case "$1" in
    unread)
        # Held open for reading and writing, never read, and filled until it takes no more.
        exec {held}<>"$work/errors"
        dd if=/dev/zero of="/dev/fd/$held" bs=4096 oflag=nonblock 2>/dev/null || true
        start_intro_into_fifo
        wait_for_window
        wait_for_frames 5
        press ctrl+Up  # "music volume ..." cannot be written
        wait_for_frames 5
        if [ "$2" = display-stopped ]; then
            kill -STOP "$xvfb_pid"
            ask_end TERM
        else
            ask_end "$2"
        fi
        expect_asked_end
        ;;
    reader-gone)
        exec {held}<>"$work/errors"
        start_intro_into_fifo
        wait_for_window
        wait_for_frames 5
        exec {held}>&-  # the last reader gone: a write now fails (or raises SIGPIPE)
        for key in ctrl+Up ctrl+Down ctrl+m Pause Pause ctrl+s; do
            press "$key"
            wait_for_events 2
        done
        expect_still_running "a line written after the reader had gone"
        press Escape
        expect_asked_end
        [ -s "$XDG_CONFIG_HOME/tornpaper/window" ] || fail "the window was not remembered"
        ;;
    size-limit)
        cat "$work/errors" >"$work/stderr" &
        helper_pids+=($!)
        # The audio goes to a device, which no file size limit holds.
        env "$run_mark" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
            bash -c 'ulimit -f 0 && exec "$@"' limited "$intro" >"$work/stdout" 2>"$work/errors" &
        intro_pid=$!
        wait_for_window
        wait_for_frames 5
        press Print
        wait_until "the screenshot's failure was not reported" \
            has_line "^[a-z-]+: the screenshot cannot be saved: .*: cannot write: File too large$" "$work/stderr"
        press Escape
        wait_for_exit
        [ "$status" -eq 0 ] || fail "exit status $status, not 0"
        expect_nothing_left
        has_line "^[a-z-]+: the window cannot be remembered: .*File too large$" "$work/stderr" ||
            fail "the remembered window's failure was not reported"
        ;;
esac
