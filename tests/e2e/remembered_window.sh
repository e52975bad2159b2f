#!/usr/bin/env bash
# The window's size, full screen and scaling are remembered between runs in $XDG_CONFIG_HOME;
# the options win over what was remembered, and the environment changes nothing remembered; a
# broken file is reported, ignored and left as it is, and a folder where the file cannot be
# written is reported and ignored.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
config=$XDG_CONFIG_HOME/$(basename "$intro")/window
window_size_is_not() {
    ! window_size_is "$1"
}

# intro arguments | the window's size at the start | a key before the end (alt+Return, ctrl+l:
# the scan lines) | the file then
runs=(
    "--scale 2|640x480||window-size 640x480,fullscreen no,scaling sharp,sound chip"
    "|640x480|alt+Return|window-size 640x480,fullscreen yes,scaling sharp,sound chip"
    "|1920x1080|alt+Return|window-size 640x480,fullscreen no,scaling sharp,sound chip"
    "--window-size=1000x750|1000x750||window-size 1000x750,fullscreen no,scaling sharp,sound chip"
    "--fullscreen|1920x1080|ctrl+l|window-size 1000x750,fullscreen yes,scaling vga,sound chip"
    "|1920x1080||window-size 1000x750,fullscreen yes,scaling vga,sound chip"
    "--window-size 800x600|800x600|ctrl+l|window-size 800x600,fullscreen no,scaling sharp,sound chip"
    "--scaling nearest|800x600||window-size 800x600,fullscreen no,scaling nearest,sound chip"
)
for run in "${runs[@]}"; do
    IFS='|' read -r arguments size key expected <<<"$run"
    fail_context="run with '$arguments'"
    read -r -a intro_args <<<"$arguments"
    start_intro
    wait_for_window
    wait_until "the window is $(window_size), not $size" window_size_is "$size"
    if [ "$key" = alt+Return ]; then
        before=$(window_size)
        press alt+Return
        wait_until "Alt+Enter did not change the window" window_size_is_not "$before"
    elif [ "$key" = ctrl+l ]; then
        press ctrl+l
        wait_until "Ctrl+L did not switch the scaling" \
            grep -q -E "^[a-z-]+: scaling (vga|sharp)$" "$work/stderr"
    fi
    press Escape
    expect_clean_end
    [ "$(grep -v '^#' "$config" | paste -sd,)" = "$expected" ] ||
        fail "the file holds: $(cat "$config")"
done

# A scaling and a sound set by the environment are for that run: what is remembered stays the
# user's choice, unless the scan lines' key makes another (from vga, sharp).
for run in "|nearest" "ctrl+l|sharp"; do
    IFS='|' read -r key remembered <<<"$run"
    fail_context="INTRO_SCALING=vga${key:+ and $key}"
    intro_args=()
    start_intro INTRO_SCALING=vga INTRO_SOUND=card
    wait_for_window
    if [ -n "$key" ]; then
        press "$key"
        wait_until "Ctrl+L did not switch the scaling" \
            grep -q -E "^[a-z-]+: scaling sharp$" "$work/stderr"
    fi
    press Escape
    expect_clean_end
    [ "$(grep -v '^#' "$config" | paste -sd,)" = \
        "window-size 800x600,fullscreen no,scaling $remembered,sound chip" ] ||
        fail "the file holds: $(cat "$config")"
done

fail_context="a broken file"
printf 'window-size 123x45\nfullscreen no\n' >"$config"
intro_args=()
start_intro
wait_for_window
wait_until "the window is $(window_size), not the default 960x720" window_size_is 960x720
press Escape
expect_clean_end
has_line "^[a-z-]+: $config: line 1: '123x45' is not a window size such as 960x720; the file is \
ignored and left as it is$" "$work/stderr" || fail "the broken file was not reported"
[ "$(paste -sd, "$config")" = "window-size 123x45,fullscreen no" ] ||
    fail "the broken file was replaced at the end: $(cat "$config")"

fail_context="a configuration folder that is a file"
echo "not a folder" >"$work/a-file"
start_intro XDG_CONFIG_HOME="$work/a-file"
wait_for_window
press Escape
expect_clean_end
has_line "^[a-z-]+: the window cannot be remembered: $work/a-file/[a-z-]+: Not a directory$" \
    "$work/stderr" || fail "the failure to remember the window was not reported"
