# Shared steps of the fault tests, on top of the end-to-end tests' harness.
#
# Usage of a fault script: SCRIPT INTRO E2E_PROBE FAULT_PROBE [ARGUMENTS...]
# Beyond what every end-to-end test checks (exit status 0, the three lines on standard output),
# a fault test checks that the intro ends once asked to, and that nothing it started is left
# running afterwards. How fast it ends is measured by bench/measure_end.sh, not here.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

fault_probe=$1
shift

# Every process the intro starts inherits this variable, so any that outlives it is found.
run_mark="INTRO_FAULT_RUN=$$-$RANDOM$RANDOM"
wm_pid=
helper_pids=()  # further processes a test starts beside the intro

fault_cleanup() {
    [ -n "$wm_pid" ] && kill -CONT "$wm_pid" 2>/dev/null || true  # a test may stop it
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    cleanup
}
trap fault_cleanup EXIT

start_marked_intro() {
    start_intro "$run_mark" "$@"
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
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
        "$fault_probe" window-manager-ready &
        probe_pid=$!
        # Whichever of the two ends first: the probe when the window manager took its window
        # in (or gave up), the window manager when it could not start.
        local ended_pid=
        probe_status=0
        wait -n -p ended_pid "$probe_pid" "$wm_pid" 2>/dev/null || probe_status=$?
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

# Asks the intro to end: Escape, close, or a signal name.
ask_end() {
    case "$1" in
        Escape) press Escape ;;
        close) "$probe" close "$window" ;;
        *) kill -s "$1" "$intro_pid" ;;
    esac
}

# The end asked for by ask_end came, cleanly, and left nothing running.
expect_asked_end() {
    expect_clean_end
    expect_nothing_left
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
