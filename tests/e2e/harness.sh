# Shared steps of the end-to-end tests, sourced by each test script.
#
# Usage of a test script: SCRIPT INTRO E2E_PROBE [ARGUMENTS...]
# Each test gets its own Xvfb (a free display number, chosen by the server itself), runs the
# real intro with SDL's disk audio driver writing into a private folder, and cleans up on exit.
#
# A test waits for the condition it needs (a window mapped, frames presented, a file grown),
# never for a fixed time. The deadline of a wait only bounds a hang: it is far beyond what a
# loaded machine running the sanitizer build takes.
set -euo pipefail

intro=$1
probe=$2
shift 2

# A sanitizer build reports leaks at exit; those of system libraries are not the intro's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp"
# The ThreadSanitizer build's reports of libraries built without it are not the intro's either.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$(dirname "${BASH_SOURCE[0]}")/tsan.supp"

work=$(mktemp -d)
# The intro remembers its window in the user's configuration folder: each test has its own,
# so that no test sees what another left there, nor touches the user's.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=
intro_pid=
hang_limit_s=30

cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null || true
    [ -n "${root_watch_pid:-}" ] && kill "$root_watch_pid" 2>/dev/null || true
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
# that takes longer than any healthy run could.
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

# An intro that has ended but is not yet reaped is a zombie: ended all the same.
intro_running() {
    local stat
    { read -r stat <"/proc/$intro_pid/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# The server writes its display number once it takes connections.
xvfb_ready() {
    [ -s "$work/display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    return 1
}

# The screen is 1920x1080 at 24 bits unless $xvfb_screen says otherwise (WIDTHxHEIGHTxDEPTH).
start_xvfb() {
    # -noreset: by default the server resets whenever its last client leaves, and drops the
    # connections that arrive meanwhile; the polls of xdotool come and go while the intro starts.
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1920x1080x24}" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until "Xvfb did not start" xvfb_ready
    export DISPLAY=":$(cat "$work/display")"
}

# Every window created or mapped on the screen from now on goes into $work/root_events; the
# probe says "watching" once it listens.
start_watching_root() {
    "$probe" watch-root >"$work/root_events" &
    root_watch_pid=$!
    wait_until "the screen could not be watched" grep -q watching "$work/root_events"
}

# Ends the watch (the probe prints all the server did before it is told to stop), then true
# when no window was created or mapped while it watched.
no_window_while_watching() {
    kill "$root_watch_pid"
    wait "$root_watch_pid" || fail "the screen could not be watched to the end"
    root_watch_pid=
    ! grep -q -E "^(created|mapped) " "$work/root_events"
}

# Starts the intro in the background; extra environment may be given as NAME=VALUE arguments,
# the intro's own arguments in the array intro_args.
intro_args=()
start_intro() {
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$@" \
        "$intro" "${intro_args[@]}" >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
}

intro_window_mapped() {
    window=$(xdotool search --onlyvisible --name "^$(basename "$intro")\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    intro_running || fail "the intro ended before its window appeared"
    return 1
}

# Sets $window to the intro's window once it is mapped.
wait_for_window() {
    wait_until "no window titled intro appeared" intro_window_mapped
    xdotool windowfocus --sync "$window"
}

press() {
    xdotool key "$@"
}

# wait_for_frames COUNT: the intro has taken in every event sent to it so far and then
# presented COUNT more frames of its show (e2e_probe's frames command says how this is seen).
wait_for_frames() {
    "$probe" frames "$window" "$1" || fail "the intro did not go on with its show"
}

# wait_for_events COUNT: the intro has taken in every event sent to it so far and gone on
# handling events COUNT - 1 times more; unlike frames, this is seen with the window hidden too.
wait_for_events() {
    "$probe" events "$window" "$1" || fail "the intro did not go on handling its events"
}

intro_ended() {
    ! intro_running
}

# Where a hung intro is stuck, when a debugger is at hand.
report_hang() {
    command -v gdb >/dev/null || return 0
    echo "--- where the intro is:" >&2
    gdb -batch -p "$intro_pid" -ex "thread apply all bt" 2>&1 | grep -E "^(#|Thread)" >&2 || true
}

# Sets $status to the intro's exit status once it has ended.
wait_for_exit() {
    if ! until_deadline intro_ended; then
        report_hang
        fail "the intro did not end (waited ${hang_limit_s} s)"
    fi
    status=0
    wait "$intro_pid" || status=$?
    intro_pid=
    if grep -q -E "runtime error:|ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer" "$work/stderr"; then
        fail "a sanitizer reported an error"
    fi
}

# The keys pressed so far have all been read (the keyboard buffer holds 15 at most, one is
# read a frame) and the intro goes on.
expect_still_running() {
    "$probe" frames "$window" 20 || fail "the intro ended: $*"
    intro_running || fail "the intro ended: $*"
}

# The same for a window that is not on the screen, where frames cannot be seen: the intro has
# taken in the events so far and goes on handling them.
expect_still_running_hidden() {
    "$probe" events "$window" 20 || fail "the intro ended: $*"
    intro_running || fail "the intro ended: $*"
}

expect_clean_end() {
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status, not 0"
    printf '%s\n' "Adlib detected and used." "HSC-Playroutines by Marlow/VTQ - Kelvo Soft" \
        "C implementation by R-Wick/QZ" >"$work/expected"
    cmp -s "$work/expected" "$work/stdout" || fail "standard output is not the three lines"
}
