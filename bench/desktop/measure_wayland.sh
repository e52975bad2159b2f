#!/usr/bin/env bash
# What each display path costs natively on Wayland without a GPU: the intro on headless sway
# (its pixman renderer, Mesa's llvmpipe for the program's OpenGL), the window filling the
# 1280 x 960 output, at scale 1 and 2 (a buffer of 1280 x 960 pixels either way). For each
# path and scale, the processor time the intro takes over 10 s of its show and its resident
# memory. `--renderer auto` takes the path these figures favour (docs/wayland.md).
#
#   bench/desktop/measure_wayland.sh INTRO
# or, from a configured build tree: cmake --build build --target measure_wayland
set -euo pipefail
# Each run has a compositor of its own: the script runs itself for each path and scale.
if [ $# -eq 1 ]; then
    for scale in 1 2; do
        for path in surface gpu; do bash "$0" "$1" "$scale" "$path"; done
    done
    exit 0
fi
export INTRO=$1
scale=$2 path=$3
# shellcheck source=../../tests/desktop_harness/harness.sh
source "$(dirname "$0")/../../tests/desktop_harness/harness.sh"
# shellcheck source=../../tests/desktop_harness/headless_sway.sh
source "$(dirname "$0")/../../tests/desktop_harness/headless_sway.sh"

# cpu_ms: the intro's processor time so far, user and system, in milliseconds.
cpu_ms() {
    local fields
    read -r -a fields < <(cut -d ' ' -f 14,15 "/proc/$intro_pid/stat")
    echo $(((fields[0] + fields[1]) * 1000 / $(getconf CLK_TCK)))
}

start_sway "$scale"
start_intro INTRO_RENDERER="$path"
wait_until "no window appeared" intro_view_mapped
wait_for_more_audio 2
before_ms=$(cpu_ms) started_ms=$(now_ms)
wait_for_more_audio 10
cpu=$(($(cpu_ms) - before_ms)) wall=$(($(now_ms) - started_ms))
rss_kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$intro_pid/status")
printf 'scale %s, %-8s %5d ms of processor time over %5d ms (%d %%), %d MB resident\n' \
    "$scale" "$path:" "$cpu" "$wall" $((cpu * 100 / wall)) $((rss_kb / 1024))
press_on_wayland -k Escape
expect_clean_end
