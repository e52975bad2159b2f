# shellcheck shell=bash
# The steps that the desktop's end-to-end and fault tests share, sourced by each test script.
#
# A script is run as `SCRIPT [ARGUMENTS...]`, its own arguments alone; the programs it drives
# come by name in the environment (see add_desktop_test in CMakeLists.txt beside this file):
#   INTRO             the desktop program
#   WINDOW_PROBE      looks at the intro's window and the screen (window_probe.cpp)
#   KEYBOARD_PROBE    types keys faster than xdotool can (keyboard_probe.cpp)
#   SOUND_PROBE       reads what SDL's disk audio driver wrote (sound_probe.cpp)
#   SCREENSHOT_PROBE  compares the window with the reference scaling (screenshot_probe.cpp)
#   RENDER_MUSIC, CAPTURE  the developer's song renderer and the capture tool
#   CALM_FRAME        the capture tool's calm picture of a frame (calm_frame.cpp)
# Each test gets its own Xvfb (a free display number, chosen by the server itself), runs the
# real intro with SDL's disk audio driver writing into a private folder, and cleans up on exit.
#
# A test waits for the condition it needs (a window mapped, frames presented, a file grown),
# never for a fixed time. The deadline of a wait only bounds a hang: it is far beyond what a
# loaded machine running the sanitizer build takes.
#
# Beyond what every test checks (exit status 0, the three lines on standard output), a test
# may check that nothing the intro started is left running once it has ended. How fast it ends
# is measured by bench/desktop/measure_end.sh, not here.
set -euo pipefail

intro=${INTRO:?names the desktop program}
window_probe=${WINDOW_PROBE:-}
# These the harness itself never runs: only the scripts that source it.
# shellcheck disable=SC2034
{
    keyboard_probe=${KEYBOARD_PROBE:-}
    sound_probe=${SOUND_PROBE:-}
    screenshot_probe=${SCREENSHOT_PROBE:-}
    render_music=${RENDER_MUSIC:-}
    capture=${CAPTURE:-}
    calm_frame=${CALM_FRAME:-}
}
harness_dir=$(dirname "${BASH_SOURCE[0]}")
source "$harness_dir/private_xvfb.sh"

# The X server is the test's own: on a Wayland session the intro would take its compositor
# first (headless_sway.sh gives the Wayland tests one of their own).
unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE

# The intro draws on the window surface unless a test asks for another path: left to choose, it
# would first ask the OpenGL driver what it is, and Mesa's driver, unloaded before a sanitizer
# build looks for leaks, leaves allocations that can be neither told apart nor suppressed. The
# choice itself has tests of its own (screenshots.sh auto).
export INTRO_RENDERER=${INTRO_RENDERER:-surface}

# A sanitizer build reports leaks at exit; those of system libraries are not the intro's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$harness_dir/lsan.supp"
# The ThreadSanitizer build's reports of libraries built without it are not the intro's either.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$harness_dir/tsan.supp"

work=$(mktemp -d)
# The intro remembers its window in the user's configuration folder: each test has its own,
# so that no test sees what another left there, nor touches the user's.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=
intro_pid=
wm_pid=
root_watch_pid=
helper_pids=()  # further processes a test starts beside the intro
hang_limit_s=30
# Every process the intro starts inherits this variable, so any that outlives it is found.
run_mark="INTRO_TEST_RUN=$$-$RANDOM$RANDOM"

cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null || true
    [ -n "$root_watch_pid" ] && kill "$root_watch_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill -CONT "$wm_pid" 2>/dev/null || true  # a test may stop it
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill -CONT "$xvfb_pid" 2>/dev/null || true  # a test may stop it
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A script that runs many cases may name the current one in $fail_context.
fail() {
    echo "${fail_context:+$fail_context: }FAIL: $*" >&2
    for f in stdout stderr; do
        [ -s "$work/$f" ] && { echo "--- intro $f:" >&2; cat "$work/$f" >&2; }
    done
    exit 1
}

# until_deadline COMMAND [ARGUMENTS...]: runs COMMAND until it succeeds, or returns 1 once
# that takes longer than any healthy run could. COMMAND is any question of the X server, of
# /proc or of a file, with no event in common: what would wake for each of them (X events on
# the screen, the intro's audio file growing) comes tens of times a second while the show
# runs, as often as this looks. The waits that have an event of their own use it instead: the
# X server's start (its FIFO), the intro's end (`wait`), the window manager, frames and events
# (window_probe's X events).
until_deadline() {
    local give_up_at=$((SECONDS + hang_limit_s))
    until "$@"; do
        [ "$SECONDS" -lt "$give_up_at" ] || return 1
        sleep 0.02
    done
}

# wait_until WHAT COMMAND [ARGUMENTS...]: until_deadline, failing with "WHAT".
wait_until() {
    local what=$1
    shift
    until_deadline "$@" || fail "$what (waited ${hang_limit_s} s)"
}

has_line() {
    grep -q -E "$1" "$2" 2>/dev/null
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# first_to_end VARIABLE PID...: waits until the first of these children of the shell ends,
# sets VARIABLE to its pid and returns its status. bash drops a child that a signal ended from
# its table of jobs at its next command, and `wait -n` takes such a child for "no such job" and
# waits on for the others; bash keeps its status for `wait PID`, so a child that has ended
# already is waited for by its pid: before `wait -n`, and after it for one that ended in
# between.
first_to_end() {
    local -n first_ended=$1
    shift
    local pid status=0
    for pid in "$@"; do
        process_running "$pid" && continue
        first_ended=$pid
        wait "$pid"
        return
    done
    first_ended=
    wait -n -p first_ended "$@" 2>/dev/null || status=$?
    for pid in "$@"; do  # one that `wait -n` passed over counts if it comes before
        [ "$pid" = "$first_ended" ] && break
        process_running "$pid" && continue
        first_ended=$pid
        wait "$pid"
        return
    done
    return "$status"
}

# ---- the X server and the window manager ----

# The screen is 1920x1080 at 24 bits unless $xvfb_screen says otherwise (WIDTHxHEIGHTxDEPTH);
# further options of the server in the array xvfb_options.
xvfb_options=()
start_xvfb() {
    start_private_xvfb "${xvfb_screen:-1920x1080x24}" "$work" "$hang_limit_s" \
        "${xvfb_options[@]}" ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# A window manager, for what only a window manager does: minimising, decorations, focus.
# It is ready once it has taken in a window of the probe's: the mark it leaves on the root
# window comes before it manages anything. A busy machine may refuse it the display once: it
# is given three tries.
start_window_manager() {
    local probe_pid probe_status
    for _ in 1 2 3; do
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
        "$window_probe" window-manager-ready &
        probe_pid=$!
        # Whichever of the two ends first: the probe when the window manager took its window
        # in (or gave up), the window manager when it could not start.
        local ended_pid=
        probe_status=0
        first_to_end ended_pid "$probe_pid" "$wm_pid" || probe_status=$?
        if [ "$ended_pid" != "$probe_pid" ]; then  # the window manager ended first
            kill "$probe_pid" 2>/dev/null || true
            wait "$probe_pid" 2>/dev/null || true
            probe_status=1
        fi
        [ "$probe_status" -eq 0 ] && kill -0 "$wm_pid" 2>/dev/null && return 0
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    done
    wm_pid=
    fail "the window manager did not start: $(cat "$work/wm.log")"
}

# Every window created or mapped on the screen from now on goes into $work/root_events; the
# probe says "watching" once it listens. The file of an earlier watch goes first: its
# "watching" must not pass for this one's.
start_watching_root() {
    rm -f "$work/root_events"
    "$window_probe" watch-root >"$work/root_events" &
    root_watch_pid=$!
    wait_until "the screen could not be watched" grep -q -s watching "$work/root_events"
}

# Ends the watch (the probe prints all the server did before it is told to stop), then true
# when no window was created or mapped while it watched.
no_window_while_watching() {
    kill "$root_watch_pid"
    wait "$root_watch_pid" || fail "the screen could not be watched to the end"
    root_watch_pid=
    ! grep -q -E "^(created|mapped) " "$work/root_events"
}

# A stand-in display (display_socket.py) run as PID is listening once its log has its number.
stand_in_listening() {
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || fail "the stand-in display did not start"
    return 1
}

# wait_for_stand_in_display LOG PID: sets $stand_in_display to the stand-in's display name.
wait_for_stand_in_display() {
    wait_until "the stand-in display did not start" stand_in_listening "$1" "$2"
    # shellcheck disable=SC2034  # for the script that sources this
    stand_in_display=":$(head -n 1 "$1")"
}

# ---- the intro ----

# Starts the intro in the background; extra environment may be given as NAME=VALUE arguments,
# the intro's own arguments in the array intro_args, a command that runs it (which must exec
# it, as prlimit does) in intro_launcher.
intro_args=()
intro_launcher=()
start_intro() {
    "${intro_launcher[@]}" env "$run_mark" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        "$@" "$intro" "${intro_args[@]}" >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
}

# A process that has ended but is not yet reaped is a zombie: ended all the same.
process_running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

intro_running() {
    process_running "$intro_pid"
}

intro_window_mapped() {
    # The title is the program's name, with what the window is doing in brackets after it.
    window=$(xdotool search --onlyvisible --name "^$(basename "$intro")( \\(.*\\))?\$" 2>/dev/null |
        head -n 1 || true)
    [ -n "$window" ] && return 0
    intro_running || fail "the intro ended before its window appeared"
    return 1
}

# Sets $window to the intro's window once it is mapped.
wait_for_window() {
    wait_until "no window titled intro appeared" intro_window_mapped
    xdotool windowfocus --sync "$window"
}

# The window's size as WIDTHxHEIGHT.
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "${WIDTH}x${HEIGHT}"
}

window_size_is() {
    [ "$(window_size)" = "$1" ]
}

press() {
    xdotool key "$@"
}

# Asks the intro to end: Escape, close (the window's close button), or a signal name.
ask_end() {
    case "$1" in
        Escape) press Escape ;;
        close) "$window_probe" close "$window" ;;
        *) kill -s "$1" "$intro_pid" ;;
    esac
}

# wait_for_frames COUNT: the intro has taken in every event sent to it so far and then
# presented COUNT more frames of its show (window_probe's frames command says how this is seen).
wait_for_frames() {
    "$window_probe" frames "$window" "$1" || fail "the intro did not go on with its show"
}

# wait_for_events COUNT: the intro has taken in every event sent to it so far and gone on
# handling events COUNT - 1 times more; unlike frames, this is seen with the window hidden too.
wait_for_events() {
    "$window_probe" events "$window" "$1" || fail "the intro did not go on handling its events"
}

# The keys pressed so far have all been read (the keyboard buffer holds 15 at most, one is
# read a frame) and the intro goes on.
expect_still_running() {
    "$window_probe" frames "$window" 20 || fail "the intro ended: $*"
    intro_running || fail "the intro ended: $*"
}

# The same for a window that is not on the screen, where frames cannot be seen: the intro has
# taken in the events so far and goes on handling them.
expect_still_running_hidden() {
    "$window_probe" events "$window" 20 || fail "the intro ended: $*"
    intro_running || fail "the intro ended: $*"
}

# ---- the sound ----

audio_bytes_per_second=$((49716 * 4))  # SDL's disk driver: 16-bit stereo at the chip's rate

audio_at_least() {
    [ "$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)" -ge "$1" ]
}

# Waits until SDL's disk driver has written `seconds` more of audio than it had at the call.
wait_for_more_audio() {
    local seconds=$1 now
    now=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
    wait_until "the audio did not go on for $seconds s" \
        audio_at_least $((now + seconds * audio_bytes_per_second))
}

# ---- the end ----

# Where a hung intro is stuck, when a debugger is at hand.
report_hang() {
    command -v gdb >/dev/null || return 0
    echo "--- where the intro is:" >&2
    gdb -batch -p "$intro_pid" -ex "thread apply all bt" 2>&1 | grep -E "^(#|Thread)" >&2 || true
}

# Sets $status to the intro's exit status once it has ended.
# `wait` returns at the intro's end; a timer beside it bounds a hang.
wait_for_exit() {
    sleep "$hang_limit_s" &
    local timer=$! ended=
    status=0
    first_to_end ended "$intro_pid" "$timer" || status=$?
    # KILL: a timer not yet past its exec is still this shell, which would run the EXIT trap.
    kill -KILL "$timer" 2>/dev/null || true
    wait "$timer" 2>/dev/null || true
    if [ "$ended" != "$intro_pid" ]; then
        report_hang
        fail "the intro did not end (waited ${hang_limit_s} s)"
    fi
    intro_pid=
    if grep -q -E "runtime error:|ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer" "$work/stderr"; then
        fail "a sanitizer reported an error"
    fi
}

expect_three_lines() {
    printf '%s\n' "Adlib detected and used." "HSC-Playroutines by Marlow/VTQ - Kelvo Soft" \
        "C implementation by R-Wick/QZ" | cmp -s - "$work/stdout" ||
        fail "standard output is not the three lines"
}

expect_clean_end() {
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status, not 0"
    expect_three_lines
}

expect_nothing_left() {
    local environ pid left=()
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] && continue
        { tr '\0' '\n' <"$environ" | grep -qxF "$run_mark"; } 2>/dev/null && left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] && return 0
    ps -o pid,ppid,stat,args -p "${left[*]}" >&2 || true
    fail "processes of the intro are still running: ${left[*]}"
}

# The end asked for by ask_end came, cleanly, and left nothing running.
expect_asked_end() {
    expect_clean_end
    expect_nothing_left
}
