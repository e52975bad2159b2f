#!/usr/bin/env bash
# tornpaper.exe chooses its display path by the rule the Linux build follows, from the OpenGL
# driver's own name: asked for the GPU, it draws through our shader, pixel for pixel as the
# Linux build does on the same driver; left to choose on Mesa's software rasteriser (which
# Wine's OpenGL runs on here), it takes the window surface, and the next start does so on the
# driver it remembers, checked again.
#   renderer_choice.sh WINE_DIR
linux_intro=${INTRO:?names the Linux desktop program}
source "$(dirname "$0")/wine_harness.sh"
frame=300
size=960x720
# llvmpipe would start a rasterising thread for every core; two leave the machine to the tests
# that run beside this one.
export LP_NUM_THREADS=2 INTRO_HOLD_FRAME=$frame

holding_frame_on() {
    grep -q ": holding frame $frame ($1 path)"$'\r'"\?$" "$2" 2>/dev/null  # not there yet: no
}

# grab_window FILE.png: the window's pixels, read off the screen.
grab_window() {
    local x y
    x=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')
    ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size "$size" -i "$DISPLAY+$x,$y" \
        -frames:v 1 -pix_fmt rgb24 -y "$1" || fail "the window could not be read"
}

start_desktop

# The Linux build on the GPU path, for its pixels.
env SDL_AUDIODRIVER=dummy INTRO_RENDERER=gpu "$linux_intro" --window-size "$size" \
    >"$work/linux.stdout" 2>"$work/linux.stderr" &
linux_pid=$!
helper_pids+=("$linux_pid")
linux_held() {
    holding_frame_on shader "$work/linux.stderr" && return 0
    kill -0 "$linux_pid" 2>/dev/null || fail "the Linux build ended: $(cat "$work/linux.stderr")"
    return 1
}
wait_until "the Linux build never held frame $frame" linux_held
window=$(xdotool search --onlyvisible --pid "$linux_pid" 2>/dev/null | head -n 1)
grab_window "$work/linux.png"
kill "$linux_pid"
wait "$linux_pid" || true
# ... which is the frame the capture tool writes, scaled by the sharp rule.
"$capture" --frames $((frame + 1)) --png "$work/frames" --from "$frame" >/dev/null 2>&1 ||
    fail "the capture tool could not record frame $frame"
"$screenshot_probe" "$work/linux.png" "$work/frames/$(printf 'frame-%06d.png' "$frame")" sharp \
    0 0 960 720 >"$work/probe" 2>&1 || fail "the Linux build's window: $(cat "$work/probe")"

# The Windows build asked for the GPU.
INTRO_RENDERER=gpu start_intro --window-size "$size"
wait_for_window
held() {
    holding_frame_on "$1" "$work/stderr" && return 0
    intro_running || fail "the intro ended before it held frame $frame: $(cat "$work/stderr")"
    return 1
}
wait_until "tornpaper.exe never held frame $frame on the shader path" held shader
grab_window "$work/wine.png"
cmp -s "$work/linux.png" "$work/wine.png" ||
    fail "the shader's picture under Wine is not the Linux build's"
press Escape
expect_clean_end

# Left to choose, on a software rasteriser: the surface, for the driver's reason, which the
# window's settings keep for the next start on the same graphics stack.
remembered=$(unix_path 'C:\users')/$(whoami)/AppData/Roaming/tornpaper/window
[ ! -f "$remembered" ] || sed -i '/^opengl-driver /d' "$remembered"
said() {
    grep -q "$1" "$work/stderr" 2>/dev/null && return 0
    intro_running || fail "the intro ended before it said '$1': $(cat "$work/stderr")"
    return 1
}
choose_and_end() {
    INTRO_RENDERER=auto start_intro --window-size "$size"
    wait_for_window
    wait_until "tornpaper.exe never held frame $frame on the surface path" held surface
    said "the OpenGL driver is $1" ||
        fail "the choice was not made on the driver's name ($1): $(cat "$work/stderr")"
    wait_until "the OpenGL driver was not $2" said "$2"
    press Escape
    expect_clean_end
}
llvmpipe="llvmpipe (LLVM [^)]*)"
line_end=$'\r''\?$'  # Windows ends lines with CR LF
choose_and_end "$llvmpipe, no GPU$line_end" "holding frame"
grep -q "^opengl-driver [0-9a-f]\{16\} 3\.3 $llvmpipe$line_end" "$remembered" ||
    fail "the driver was not remembered: $(cat "$remembered")"
# The next start takes it without asking first, and asks after its first frame.
choose_and_end "$llvmpipe, no GPU (as the last start found it)" \
    "the OpenGL driver checked again: $llvmpipe, as remembered"
# A remembered driver that is no longer there (planted, or a GPU since removed) is found out,
# said and corrected: a GPU by the program's own context, a software one after the first frame.
for planted in "3.3 NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2" "other GDI Generic"; do
    fail_context="$planted remembered"
    sed -i "s|^\(opengl-driver [0-9a-f]*\) .*|\1 $planted\r|" "$remembered"
    choose_and_end "${planted#* }" \
        "the OpenGL driver is now $llvmpipe, no GPU, not ${planted#* } as the last start found it"
    grep -q "^opengl-driver [0-9a-f]\{16\} 3\.3 $llvmpipe$line_end" "$remembered" ||
        fail "the driver was not corrected: $(cat "$remembered")"
done
