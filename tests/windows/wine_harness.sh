# shellcheck shell=bash
# Shared steps of the tests of the Windows programs under Wine, sourced by each test script, on
# top of the desktop tests' harness (its Xvfb, window manager, waits, failure report and
# clean-up), with tornpaper.exe as the intro.
#
# Usage of a test script: SCRIPT WINE_DIR [ARGUMENTS...], the probes and Linux programs in the
# environment as for the desktop tests (see tests/desktop_harness/harness.sh).
# WINE_DIR holds what the prepare test made: the Wine prefix (home/ is its user's home), the zip
# unpacked into an empty folder (programs/), from which every test runs the programs. The tests
# share the prefix and take turns (one Wine server at a time). A window manager runs as on a
# desktop: without one, Wine waits two seconds for each window it hides or destroys to be
# withdrawn, which nobody does (the intro leaves its window to the end of the process, and
# intro_runs.sh checks one end without a window manager).
wine_dir=$1
shift
programs=$(echo "$wine_dir"/programs/*/)
programs=${programs%/}
INTRO=$programs/tornpaper.exe
source "$(dirname "${BASH_SOURCE[0]}")/../desktop_harness/harness.sh"

wine_loader=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
wine_server=$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)
export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all HOME=$wine_dir/home LC_ALL=C.UTF-8
# A Windows process ends at once, as on Windows: Wine's server kills one that the Unix libraries'
# exit handlers keep a second, which a loaded machine can take (see wine_quick_exit.cpp). Other
# programs are left as they are.
export LD_PRELOAD=${WINE_QUICK_EXIT:?names the library preloaded into Wine}${LD_PRELOAD:+:$LD_PRELOAD}
hang_limit_s=60  # a Wine program's first start after the prefix was made takes a while

# Every Wine process of the prefix ends with the test, then the harness's own clean-up.
wine_cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null || true
    "$wine_server" -k 2>/dev/null || true
    "$wine_server" -w 2>/dev/null || true
    cleanup
}
trap wine_cleanup EXIT

# wine PROGRAM.exe [ARGUMENTS...]: runs a program of the unpacked zip in the foreground.
wine() {
    local program=$1
    shift
    "$wine_loader" "$programs/$program" "$@"
}

# The Unix path of a Windows path, and the other way round.
unix_path() {
    "$wine_loader" winepath.exe -u "$1" 2>/dev/null | tr -d '\r'
}
windows_path() {
    "$wine_loader" winepath.exe -w "$1" 2>/dev/null | tr -d '\r'
}

start_desktop() {
    start_xvfb
    start_window_manager
}

# Starts tornpaper.exe in the background with SDL's disk audio driver writing $work/audio.raw;
# the arguments are the program's.
start_intro() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$work/audio.raw")" \
        "$wine_loader" "$intro" "$@" >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
}

intro_window_mapped() {
    window=$(xdotool search --onlyvisible --name '^tornpaper( \(.*\))?$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    intro_running || fail "the intro ended before its window appeared"
    return 1
}

# The detection line and the two credit lines, each ended as Windows ends lines of text; and
# the end was not held up.
expect_three_lines() {
    printf '%s\r\n' "Adlib detected and used." "HSC-Playroutines by Marlow/VTQ - Kelvo Soft" \
        "C implementation by R-Wick/QZ" | cmp -s - "$work/stdout" ||
        fail "standard output is not the three lines"
    ! grep -q "stopped answering" "$work/stderr" || fail "the end was held up"
}

# close_message_box TITLE: waits for the message box titled TITLE of the program started in the
# background ($intro_pid), then closes it with Return.
close_message_box() {
    local title=$1
    box_shown() {
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && return 0
        intro_running && return 1
        local status=0
        wait "$intro_pid" || status=$?
        intro_pid=
        fail "the program ended without a message box (exit status $status)"
    }
    wait_until "no message box appeared" box_shown
    xdotool windowfocus --sync "$window"
    press Return
}
