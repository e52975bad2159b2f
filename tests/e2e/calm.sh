#!/usr/bin/env bash
# Calm on the desktop: with --calm the window holding a frame shows the capture tool's calm
# picture of it (by the same rule of sharp scaling as the frame itself), Ctrl+K switches calm
# off and on, and the window remembers it: a run without options shows the frame as it is
# after calm was switched off, and calm's picture after it was switched on.
#   calm.sh surface|shader|texture (the paths of screenshots.sh)
source "$(dirname "$0")/../desktop_harness/harness.sh"
path=$1
frame=400  # the scroller and the ball chains over the paper, moving fast: calm holds them back

"$capture" --frames $((frame + 1)) --png "$work/frames" --from "$frame" >/dev/null 2>&1 ||
    fail "the capture tool could not record frame $frame"
frame_png=$work/frames/$(printf 'frame-%06d.png' "$frame")
differing=$("$calm_frame" "$frame" "$work/calm.png") || fail "calm_frame failed"
# Else the check below could not tell calm's picture from the frame.
[ "${differing%% *}" -gt 2000 ] || fail "calm changes too little of frame $frame: $differing"

renderer=surface
environment=()
[ "$path" = texture ] && environment=(MESA_GL_VERSION_OVERRIDE=3.0)
if [ "$path" != surface ]; then
    renderer=gpu
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as screenshots.sh
    export LP_NUM_THREADS=2
fi
config=$XDG_CONFIG_HOME/$(basename "$intro")/window
holding_frame() {
    grep -q ": holding frame $frame ($path path)$" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame"
    return 1
}
# shows PNG: the window holds that picture (the default 960 x 720 window of a 1920 x 1080 screen).
shows() {
    "$screenshot_probe" "$window" "$1" sharp 0 0 960 720 >"$work/probe" 2>&1 ||
        fail "the window does not show $(basename "$1"): $(cat "$work/probe")"
}
start_xvfb

# arguments | the picture held | Ctrl+K then says | the file's calm line after
runs=(
    "--calm|$work/calm.png|calm off|calm no"
    "|$frame_png|calm on|calm yes"
    "|$work/calm.png||calm yes"
)
for run in "${runs[@]}"; do
    IFS='|' read -r arguments picture switched remembered <<<"$run"
    fail_context="run with '$arguments'"
    read -r -a intro_args <<<"$arguments"
    start_intro INTRO_RENDERER="$renderer" INTRO_HOLD_FRAME="$frame" "${environment[@]}"
    wait_for_window
    wait_until "frame $frame was never held on the screen" holding_frame
    shows "$picture"
    if [ -n "$switched" ]; then
        press ctrl+k
        wait_until "Ctrl+K did not switch calm" grep -q -E "^[a-z-]+: $switched$" "$work/stderr"
    fi
    press Escape
    expect_clean_end
    grep -q -x "$remembered" "$config" || fail "the file holds: $(cat "$config")"
done
