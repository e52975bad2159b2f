#!/usr/bin/env bash
# The intro on a Wayland compositor of its own, with no X server at all (headless sway, as
# headless_sway.sh runs it): its window appears under the desktop entry's name (the app id),
# draws on every display path, keys reach it and Escape ends it with the three lines; and the
# window's buffer is at the output's own scale, so that its pixels follow the sharp rule at
# scale 1 and 2 alike (the output read back by grim, against our reference of the rule).
#   wayland.sh surface|gpu|auto SCALE APP_ID [END [with-x]]
# surface: the processor's scaler, through SDL's renderer on Wayland (no window framebuffer
# there); gpu: our shader, here on Mesa's software OpenGL; auto: the choice left to the intro,
# which on a software rasteriser must be the processor's scaler.
# END is how the intro is asked to end: Escape (by default), close (the compositor closes the
# window), TERM, or compositor-gone (sway is killed): each a clean end, nothing left running;
# or keys: instead of the picture, the desktop's keys (Alt+Enter full screen, Pause in the
# title, Ctrl+S a screenshot of the paused frame, the very PNG the capture tool writes of it,
# Pause again), then Escape, and the window remembered full screen.
# with-x: an X server runs beside the compositor, DISPLAY set, as on a desktop with XWayland;
# the window still goes to Wayland.
source "$(dirname "$0")/../desktop_harness/harness.sh"
# shellcheck source=../desktop_harness/headless_sway.sh
source "$(dirname "$0")/../desktop_harness/headless_sway.sh"
path=$1 scale=$2 app_id=$3 end=${4:-Escape} beside=${5:-}
frame=300

"$capture" --frames $((frame + 1)) --png "$work/frames" --from "$frame" >/dev/null 2>&1 ||
    fail "the capture tool could not record frame $frame"
png=$work/frames/$(printf 'frame-%06d.png' "$frame")

held_path=texture
[ "$path" = gpu ] && held_path=shader
holding_frame() {
    grep -q ": holding frame $frame ($held_path path)$" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame"
    return 1
}

# The output as grim reads it, at its own scale, matches the reference (a frame presented a
# moment ago may reach the output's picture a little later).
output_matches() {
    rm -f "$work/output.png"
    on_wayland grim "$work/output.png" || return 1
    # shellcheck disable=SC2046  # the rectangle's four numbers
    "$screenshot_probe" "$work/output.png" "$png" sharp 0 0 $(echo "$sway_output" | tr x ' ') \
        >"$work/probe" 2>&1
}

# Every path loads Mesa's OpenGL here (SDL's Wayland driver draws through nothing else), whose
# allocations a sanitizer build can neither tell apart nor suppress: the leak check is off, as
# for the GPU paths under Xvfb. llvmpipe's rasterising threads: two, for the tests beside.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LP_NUM_THREADS=2
start_sway "$scale"
if [ "$beside" = with-x ]; then
    start_xvfb
    intro_launcher+=(DISPLAY="$DISPLAY")
fi
cd "$work" || fail "no test folder"  # where the screenshot goes, with no pictures folder configured
hold=(INTRO_HOLD_FRAME="$frame")
[ "$end" = keys ] && hold=()  # a held frame is never paused
start_intro INTRO_RENDERER="$path" "${hold[@]}"
wait_until "no window of the intro appeared" intro_view_mapped
grep -q "\"app_id\": \"$app_id\"" <<<"$(sway_ipc -t get_tree)" ||
    fail "the window's app id is not $app_id: $(sway_ipc -t get_tree | grep '"app_id"')"
if [ "$end" != keys ]; then
    wait_until "frame $frame was never held on the screen" holding_frame
    if [ "$path" = auto ]; then
        grep -q ": the OpenGL driver is .*, no GPU$" "$work/stderr" ||
            fail "the choice was not made on what OpenGL offers: $(cat "$work/stderr")"
    fi
    until_deadline output_matches || fail "the output at scale $scale: $(cat "$work/probe")"
    echo "scale $scale, $path path: $(cat "$work/probe")"
fi
window_title() { sway_ipc -t get_tree | grep -o "\"name\": \"$(basename "$intro")[^\"]*\""; }
full_screen() { grep -q '"fullscreen_mode": 1' <<<"$(sway_ipc -t get_tree)"; }
paused() { grep -q "(paused at [0-9.:]*)" <<<"$(window_title)"; }
not_paused() { ! paused; }
if [ "$end" = keys ]; then
    press_on_wayland -M alt -k Return -m alt
    wait_until "Alt+Enter made the window no full screen one" full_screen
    press_on_wayland -k Pause
    until_deadline paused || fail "Pause is not in the window's title: $(window_title)"
    press_on_wayland -M ctrl -k s -m ctrl
    wait_until "Ctrl+S saved no screenshot" has_line "saved as " "$work/stderr"
    shot=$(sed -n 's/.*: frame \([0-9]*\) saved as \(.*\)$/\1 \2/p' "$work/stderr")
    shot_frame=${shot%% *} shot_file=${shot#* }
    "$capture" --frames $((shot_frame + 1)) --png "$work/frames" --from "$shot_frame" \
        >/dev/null 2>&1 || fail "the capture tool could not record frame $shot_frame"
    cmp -s "$shot_file" "$work/frames/$(printf 'frame-%06d.png' "$shot_frame")" ||
        fail "the screenshot is not the capture tool's PNG of frame $shot_frame"
    press_on_wayland -k Pause
    until_deadline not_paused || fail "the second Pause left the title: $(window_title)"
fi
case $end in
    Escape | keys) press_on_wayland -k Escape ;;
    close) sway_ipc "[app_id=\"$app_id\"]" kill >/dev/null || fail "sway could not close the window" ;;
    compositor-gone) kill "$sway_pid" ;;
    *) kill -s "$end" "$intro_pid" ;;
esac
expect_asked_end
if [ "$end" = keys ]; then
    grep -q -x "fullscreen yes" "$XDG_CONFIG_HOME/tornpaper/window" ||
        fail "the window was not remembered full screen: $(cat "$XDG_CONFIG_HOME/tornpaper/window")"
fi
