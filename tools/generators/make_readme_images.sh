#!/usr/bin/env bash
# Regenerates docs/images/ from the capture tool: one frame from the middle of each slot of the
# effect schedule (the slot changes every 1024 frames), one frame of the hidden show, a short
# animated GIF of the show, and a part of a frame full screen on a 4K monitor, 1:1, in sharp and
# in vga scaling. Run it after the assets change and commit the images.
#
#   tools/generators/make_readme_images.sh [BUILD_DIR]     (default: build; needs ffmpeg for the GIF)
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${1:-build}
capture=$build_dir/tools/capture/tornpaper-capture
[ -x "$capture" ] || { echo "make_readme_images: build first ($capture is missing)" >&2; exit 1; }
cmake --build "$build_dir" --target draw_scaled_crop >/dev/null
crop=$build_dir/tools/generators/draw_scaled_crop
command -v ffmpeg >/dev/null || { echo "make_readme_images: ffmpeg is needed for the GIF" >&2; exit 1; }

out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Frame 1024 s + 512 lies in the middle of slot s.
"$capture" --frames 7681 --png "$work/slots" --from 512 --every 1024
mkdir -p "$out"
for slot in 0 1 2 3 4 5 6 7; do
    cp "$work/slots/$(printf 'frame-%06d.png' $((slot * 1024 + 512)))" "$out/slot-$slot.png"
done

# F1 after frame 0 opens the hidden show: frame 1 + t is its phase t.
"$capture" --frames 301 --keys 0:F1 --png "$work/hidden" --from 300
cp "$work/hidden/frame-000300.png" "$out/hidden-show.png"

# Two seconds of slot 3 (plasma and a chain of balls). A GIF counts its delays in hundredths of
# a second and browsers slow down anything faster than 50 a second, so every second frame is
# kept (it plays at 33 a second, a little slow). The show's 256 colours are the same in every
# frame (only their places rotate), so one palette holds them all exactly.
# The frames kept are numbered 3072, 3074, ...: ffmpeg takes them by name in order, as a
# numbered sequence would stop at the first gap.
gif_frames=70
"$capture" --frames $((3072 + 2 * gif_frames)) --png "$work/film" --from 3072 --every 2
ffmpeg -hide_banner -loglevel error -y -framerate 125875/3592 \
    -pattern_type glob -i "$work/film/frame-*.png" \
    -vf "split[a][b];[a]palettegen=max_colors=256:reserve_transparent=0:stats_mode=full[p];[b][p]paletteuse=dither=none" \
    -loop 0 "$out/show.gif"
made=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$out/show.gif")
[ "$made" -eq "$gif_frames" ] ||
    { echo "make_readme_images: show.gif has $made frames, not $gif_frames" >&2; exit 1; }

# Frame 300 full screen on 3840 x 2160 (the picture 2880 x 2160): 480 x 360 pixels of the
# scroller's letters on the paper, as the window shows them in each scaling.
"$capture" --frames 301 --png "$work/scaled" --from 300
for scaling in sharp vga; do
    "$crop" "$work/scaled/frame-000300.png" "$scaling" 2160 1260 60 480 360 \
        "$out/scaling-$scaling-4k.png"
done
echo "make_readme_images: wrote slot-0.png to slot-7.png, hidden-show.png, show.gif and" \
    "scaling-sharp-4k.png, scaling-vga-4k.png in $out"
