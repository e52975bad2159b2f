#!/usr/bin/env bash
# The real window, on one display path and screen, holding one frame of the show, matches our
# reference of the scaling rule computed from the capture tool's PNG of the same frame: on a
# 1920 x 1080 screen at the default 960 x 720, after a resize to an odd size and in full screen;
# on a 3840 x 2160 one at its default size and in full screen.
#   screenshots.sh PATH sharp|nearest|integer|vga DEPTH [4k]
# PATH: surface; shader, the GPU path with our shader; texture, the GPU path on a driver that
# offers no OpenGL 3.3 context (Mesa told to offer 3.0), where SDL's renderer takes the picture
# scaled by the processor; auto, the choice left to the intro, which on Mesa's software
# rasteriser must be the surface, made without loading GL (renderer_choice.sh has its cases).
# The surface path is checked at the default size alone but in sharp and vga scaling, whose
# rules it shares with the others. In vga scaling, full screen on the 4K screen also shows two scan lines a frame row on
# the paper (screenshot_probe says how).
source "$(dirname "$0")/../desktop_harness/harness.sh"
path=$1 scaling=$2 depth=$3 screen=${4:-}
frame=300  # the scroller, the plasma and a ball chain, all on screen

"$capture" --frames $((frame + 1)) --png "$work/frames" --from "$frame" >/dev/null 2>&1 ||
    fail "the capture tool could not record frame $frame"
png=$work/frames/$(printf 'frame-%06d.png' "$frame")

# The picture's rectangle in a window of WIDTHxHEIGHT, as X Y W H: the largest 4:3 one, or for
# integer scaling the tallest whole multiple with the pixel's height to width nearest 1.2.
picture_rect() {
    local w=${1%x*} h=${1#*x} pw ph
    if [ "$scaling" = integer ]; then
        case "${w}x$h" in
            960x720) pw=960 ph=600 ;;     # 3 x 3
            1234x925) pw=960 ph=800 ;;    # 3 x 4
            1920x1080) pw=1280 ph=1000 ;; # 4 x 5
            1920x1440) pw=1920 ph=1400 ;; # 6 x 7
            3840x2160) pw=2560 ph=2000 ;; # 8 x 10
            *) fail "no integer rectangle known for ${w}x$h" ;;
        esac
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
    local mode=nearest
    [ "$scaling" = sharp ] || [ "$scaling" = vga ] && mode=$scaling
    # shellcheck disable=SC2086
    "$screenshot_probe" "$window" "$png" "$mode" $rect >"$work/probe" 2>&1 ||
        fail "$what ($size): $(cat "$work/probe")"
    echo "$what: $(cat "$work/probe")"
}

# The hold is reported with the path that presents it.
held_path=$path
[ "$path" = auto ] && held_path=surface
holding_frame() {
    grep -q ": holding frame $frame ($held_path path)$" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame"
    return 1
}

renderer=gpu
environment=()
[ "$path" = surface ] && renderer=surface
[ "$path" = auto ] && renderer=auto
[ "$path" = texture ] && environment=(MESA_GL_VERSION_OVERRIDE=3.0)
# Mesa's driver is unloaded before a sanitizer build looks for leaks, so that its own
# allocations can be neither told apart nor suppressed; the GPU runs skip that one check.
# llvmpipe would start a rasterising thread for every core; two leave the machine to the tests
# that run beside this one.
if [ "$renderer" = gpu ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export LP_NUM_THREADS=2
fi

if [ "$screen" = 4k ]; then
    screen_size=3840x2160 default_size=1920x1440
else
    screen_size=1920x1080 default_size=960x720
fi
xvfb_screen=${screen_size}x$depth start_xvfb
start_window_manager  # full screen is the window manager's to give
start_intro INTRO_RENDERER="$renderer" INTRO_SCALING="$scaling" INTRO_HOLD_FRAME="$frame" \
    "${environment[@]}"
wait_for_window
wait_until "frame $frame was never held on the screen" holding_frame

# The path asked for is the path taken: only the GPU paths load Mesa's GL.
if grep -q -E "swrast_dri|libgallium|libGLX_mesa" "/proc/$intro_pid/maps"; then gl=yes; else gl=no; fi
[ "$renderer" = gpu ] && [ "$gl" = no ] && fail "the GPU path runs without GL"
[ "$renderer" != gpu ] && [ "$gl" = yes ] && fail "the $path path loaded GL"

if [ "$path" = auto ]; then
    grep -q ": the OpenGL driver is .*, no GPU$" "$work/stderr" ||
        fail "the choice was not made on what OpenGL offers: $(cat "$work/stderr")"
fi

window_size_is "$default_size" || fail "default window $(window_size), not $default_size"
check_window "default size"
if [ "$path" != surface ] || [ "$scaling" = sharp ] || [ "$scaling" = vga ]; then
    if [ "$screen" != 4k ]; then
        xdotool windowsize --sync "$window" 1234 925
        check_window "resized"
    fi
    press alt+Return
    until_deadline window_size_is "$screen_size" || fail "full screen is $(window_size), not $screen_size"
    check_window "full screen"
fi
if [ "$scaling" = vga ]; then
    # Ctrl+L takes the scan lines away, while the show runs.
    press ctrl+l
    scaling=sharp check_window "Ctrl+L, sharp"
fi
press Escape
expect_clean_end
