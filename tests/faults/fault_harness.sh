# Shared steps of the fault tests, on top of the end-to-end tests' harness.
#
# Usage of a fault script: SCRIPT INTRO E2E_PROBE FAULT_PROBE [ARGUMENTS...]
# Beyond what every end-to-end test checks (exit status 0, the three lines on standard output),
# a fault test checks that the intro ends within a second of being asked to, and that nothing
# it started is left running afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

fault_probe=$1
shift

# Every process the intro starts inherits this variable, so any that outlives it is found.
run_mark="INTRO_FAULT_RUN=$$-$RANDOM$RANDOM"
end_limit_ms=1000
wm_pid=
helper_pids=()  # further processes a test starts beside the intro

fault_cleanup() {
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
# A busy machine may refuse it the display once: it is given three tries.
start_window_manager() {
    for _ in 1 2 3; do
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        sleep 0.2
    done
    wm_pid=
    fail "the window manager did not start: $(cat "$work/wm.log")"
}

# Asks the intro to end (Escape, close, or a signal name) and notes when.
ask_end() {
    end_asked_ms=$(now_ms)
    case "$1" in
        Escape) press Escape ;;
        close) "$probe" close "$window" ;;
        *) kill -s "$1" "$intro_pid" ;;
    esac
}

ended() {
    local state
    state=$(awk '{ print $3 }' "/proc/$intro_pid/stat" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ]
}

# The end asked for by ask_end came within the limit, cleanly, and left nothing running.
expect_quick_clean_end() {
    while ! ended && [ $(($(now_ms) - end_asked_ms)) -le $((end_limit_ms * 5)) ]; do
        sleep 0.01
    done
    end_ms=$(($(now_ms) - end_asked_ms))
    ended || fail "the intro still ran $end_ms ms after the end was asked for"
    expect_clean_end
    expect_nothing_left
    echo "ended ${end_ms} ms after the end was asked for"
    [ "$end_ms" -le "$end_limit_ms" ] || fail "the intro took $end_ms ms to end, over $end_limit_ms"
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
