#!/usr/bin/env bash
# How fast the capture tool makes an MP4: SECONDS of the show at 1280 x 960 (sharp scaling) in
# each quality, timed from start to the finished film. Prints for each the speed as a multiple
# of real time, the processor time it took (the tool and its ffmpeg together) a second of
# film, and the film's size. Given a second capture tool (an older build), runs it beside each
# and prints its figures and the ratios too.
#
#   bench/measure_video.sh CAPTURE [REFERENCE_CAPTURE [SECONDS]]
# or, from a configured build tree: cmake --build build --target measure_video
set -euo pipefail

capture=$1
reference=${2:-}
seconds=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One film: prints "wall_s cpu_s bytes".
film() {
    local tool=$1 quality=$2 start end cpu
    start=$(date +%s%N)
    # The children's processor time (ffmpeg's too, waited for by the tool) from the shell's.
    cpu=$( { TIMEFORMAT='%U %S'; time "$tool" --seconds "$seconds" --video "$work/film.mp4" \
        --video-size 1280x960 --video-quality "$quality" --force >/dev/null 2>"$work/stderr"; } 2>&1) ||
        { echo "the capture tool failed: $(cat "$work/stderr")" >&2; exit 1; }
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $cpu $(stat -c %s "$work/film.mp4")"
}

report() {  # report WHO QUALITY "wall_ms user sys bytes"
    local fields
    read -r -a fields <<<"$3"
    awk -v who="$1" -v q="$2" -v ms="${fields[0]}" -v user="${fields[1]}" -v sys="${fields[2]}" \
        -v bytes="${fields[3]}" -v s="$seconds" 'BEGIN {
        printf "%-9s %-6s %6.2f x real time  %5.2f s of processor a second of film  %10d bytes\n",
               who, q, s / (ms / 1000), (user + sys) / s, bytes
    }'
}

echo "MP4 of $seconds s of the show at 1280 x 960, sharp"
for quality in best good small; do
    ours=$(film "$capture" "$quality")
    report tool "$quality" "$ours"
    if [ -n "$reference" ]; then
        theirs=$(film "$reference" "$quality")
        report reference "$quality" "$theirs"
        awk -v a="$ours" -v b="$theirs" -v q="$quality" 'BEGIN {
            split(a, x, " "); split(b, y, " ")
            printf "          %-6s speed %.2f x the reference, processor %.2f x, size %.3f x\n",
                   q, y[1] / x[1], (x[2] + x[3]) / (y[2] + y[3]), x[4] / y[4]
        }'
    fi
done
