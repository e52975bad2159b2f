#!/usr/bin/env bash
# Left to choose (the default renderer), the intro learns what OpenGL offers from a helper
# process and loads no OpenGL driver itself: on this machine, which has no GPU, it draws on the
# window surface whatever OpenGL says or fails to say, with no GL library mapped into it, the
# helper gone once it has answered, and ends cleanly at Escape.
#   renderer_choice.sh CASE
# CASE, what OpenGL offers and what the intro says it chose on:
#   no-dri            Xvfb as it is, with no direct rendering: told by the X server alone
#   llvmpipe|softpipe GALLIUM_DRIVER names the rasteriser: the helper makes a context and the
#                     driver gives its name
# and where the context is refused (no driver's name at all):
#   indirect-refused  LIBGL_ALWAYS_INDIRECT=1 on a server that refuses indirect GLX, as Xorg
#                     does by default (over ssh -X); with sound, and with --no-sound
#   indirect-refused-no-sound
#   no-driver         LIBGL_DRIVERS_PATH names a folder without drivers
#   memory-limit      the address space limited to 80 MB (ulimit -v), too little for llvmpipe
source "$(dirname "$0")/../desktop_harness/harness.sh"
case_name=$1
frame=5

environment=(INTRO_RENDERER=auto "INTRO_HOLD_FRAME=$frame")
case "$case_name" in
    no-dri) driver="a software rasteriser \(the X server offers no direct rendering\)" ;;
    llvmpipe | softpipe)
        environment+=(GALLIUM_DRIVER="$case_name")
        driver="$case_name.*"
        ;;
    indirect-refused | indirect-refused-no-sound)
        xvfb_options=(-iglx)
        environment+=(LIBGL_ALWAYS_INDIRECT=1)
        [ "$case_name" = indirect-refused-no-sound ] && intro_args=(--no-sound)
        driver=unknown
        ;;
    no-driver)
        mkdir "$work/no-drivers"
        environment+=(LIBGL_DRIVERS_PATH="$work/no-drivers")
        driver=unknown
        ;;
    memory-limit)
        if grep -q -E 'lib[at]san' <<<"$(ldd "$intro")"; then
            echo "a sanitizer's shadow memory takes more than any limit here" >&2
            exit 77
        fi
        # GALLIUM_DRIVER makes the helper try the context, which cannot be had in 80 MB.
        environment+=(GALLIUM_DRIVER=llvmpipe)
        intro_launcher=(prlimit --as=$((80000 * 1024)))
        driver=unknown
        ;;
    *) fail "no case $case_name" ;;
esac

start_xvfb
start_intro "${environment[@]}"
wait_for_window
holding_frame() {
    has_line ": holding frame $frame \(surface path\)$" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame"
    return 1
}
wait_until "frame $frame was never held on the surface path" holding_frame
has_line ": the OpenGL driver is $driver, no GPU$" "$work/stderr" ||
    fail "the choice was not made on what OpenGL offers ($driver)"
if grep -q -E "libGL|libGLX|libgallium|swrast_dri|libLLVM" "/proc/$intro_pid/maps"; then
    fail "the intro loaded OpenGL to choose"
fi
# The helper has answered and is gone: only the intro carries the run's mark.
helper=$(pgrep -P "$intro_pid" || true)
[ -z "$helper" ] || fail "the helper still runs: $(ps -o pid,args -p "$helper")"
# The held frame let the show's thread wait; Escape still ends it.
press Escape
expect_clean_end
expect_nothing_left
