#!/usr/bin/env bash
# The real window, on one display path and screen depth, holding one frame of the show: at the
# default size, after a resize to an odd size and in full screen (sharp scaling), or at the
# default size alone (nearest, integer), it matches our reference of the scaling rule computed
# from the capture tool's PNG of the same frame.
#   screenshots.sh surface|gpu sharp|nearest|integer DEPTH
source "$(dirname "$0")/../desktop_harness/harness.sh"
renderer=$1 scaling=$2 depth=$3
frame=300  # the scroller, the plasma and a ball chain, all on screen

"$capture" --frames $((frame + 1)) --png "$work/frames" --from "$frame" >/dev/null 2>&1 ||
    fail "the capture tool could not record frame $frame"
png=$work/frames/$(printf 'frame-%06d.png' "$frame")

# The 4:3 rectangle (or the whole multiple for integer scaling) of a window of WIDTHxHEIGHT,
# as X Y W H.
picture_rect() {
    local w=${1%x*} h=${1#*x} pw ph
    if [ "$scaling" = integer ]; then
        # 3 x 3 blocks at the default 960 x 720: the rows' multiple, columns nearest 1.2.
        pw=960 ph=600
    elif [ $((w * 3)) -ge $((h * 4)) ]; then
        ph=$h pw=$((h * 4 / 3))
    else
        pw=$w ph=$((w * 3 / 4))
    fi
    echo "$(((w - pw) / 2)) $(((h - ph) / 2)) $pw $ph"
}

check_window() {
    local what=$1 size rect
    size=$(window_size)
    rect=$(picture_rect "$size")
    local mode=sharp
    [ "$scaling" = sharp ] || mode=nearest
    # shellcheck disable=SC2086
    "$screenshot_probe" "$window" "$png" "$mode" $rect >"$work/probe" 2>&1 ||
        fail "$what ($size): $(cat "$work/probe")"
    echo "$what: $(cat "$work/probe")"
}

holding_frame() {
    grep -q ": holding frame $frame$" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame"
    return 1
}

# Mesa's driver is unloaded before a sanitizer build looks for leaks, so that its own
# allocations can be neither told apart nor suppressed; the GPU runs skip that one check.
# llvmpipe would start a rasterising thread for every core; two leave the machine to the tests
# that run beside this one.
if [ "$renderer" = gpu ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export LP_NUM_THREADS=2
fi

xvfb_screen=1920x1080x$depth start_xvfb
[ "$scaling" = sharp ] && start_window_manager  # full screen is the window manager's to give
start_intro INTRO_RENDERER="$renderer" INTRO_SCALING="$scaling" INTRO_HOLD_FRAME="$frame"
wait_for_window
wait_until "frame $frame was never held on the screen" holding_frame

# The path asked for is the path taken: only the GPU path loads Mesa's GL.
if grep -q -E "swrast_dri|libgallium|libGLX_mesa" "/proc/$intro_pid/maps"; then gl=yes; else gl=no; fi
[ "$renderer" = gpu ] && [ "$gl" = no ] && fail "the GPU path runs without GL"
[ "$renderer" = surface ] && [ "$gl" = yes ] && fail "the surface path loaded GL"

window_size_is 960x720 || fail "default window $(window_size), not 960x720"
check_window "default size"
if [ "$scaling" = sharp ]; then
    xdotool windowsize --sync "$window" 1234 925
    check_window "resized"
    press alt+Return
    until_deadline window_size_is 1920x1080 || fail "full screen is $(window_size), not 1920x1080"
    check_window "full screen"
fi
press Escape
expect_clean_end
