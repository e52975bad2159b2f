# Shared steps of the end-to-end tests, sourced by each test script.
#
# Usage of a test script: SCRIPT INTRO E2E_PROBE [ARGUMENTS...]
# Each test gets its own Xvfb (a free display number, chosen by the server itself), runs the
# real intro with SDL's disk audio driver writing into a private folder, and cleans up on exit.
set -euo pipefail

intro=$1
probe=$2
shift 2

# A sanitizer build reports leaks at exit; those of system libraries are not the intro's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp"

work=$(mktemp -d)
xvfb_pid=
intro_pid=

cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null || true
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

# The screen is 1920x1080 at 24 bits unless $xvfb_screen says otherwise (WIDTHxHEIGHTxDEPTH).
start_xvfb() {
    # -noreset: by default the server resets whenever its last client leaves, and drops the
    # connections that arrive meanwhile; the polls of xdotool come and go while the intro starts.
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1920x1080x24}" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
}

# Starts the intro in the background; extra environment may be given as NAME=VALUE arguments.
start_intro() {
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$@" \
        "$intro" >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
}

# Sets $window to the intro's window once it is mapped.
wait_for_window() {
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^intro$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended before its window appeared"
        sleep 0.05
    done
    [ -n "$window" ] || fail "no window titled intro appeared"
    xdotool windowfocus --sync "$window"
}

press() {
    xdotool key "$@"
}

# Sets $status to the intro's exit status once it has ended.
wait_for_exit() {
    for _ in $(seq 200); do
        kill -0 "$intro_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$intro_pid" 2>/dev/null && fail "the intro did not end"
    status=0
    wait "$intro_pid" || status=$?
    intro_pid=
    if grep -q -E "runtime error:|ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer" "$work/stderr"; then
        fail "a sanitizer reported an error"
    fi
}

expect_still_running() {
    sleep 1
    kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended: $*"
}

expect_clean_end() {
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status, not 0"
    printf '%s\n' "Adlib detected and used." "HSC-Playroutines by Marlow/VTQ - Kelvo Soft" \
        "C implementation by R-Wick/QZ" >"$work/expected"
    cmp -s "$work/expected" "$work/stdout" || fail "standard output is not the three lines"
}
