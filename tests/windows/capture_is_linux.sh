#!/usr/bin/env bash
# tornpaper-capture.exe writes the very PNGs and WAV that the Linux capture tool writes: 3000
# frames with a visit to the hidden show, into folders named beyond ASCII; and the WAV in the
# AdLib card's sound.
#   capture_is_linux.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
arguments=(--frames 3000 --keys "1000:F1,1700:Escape")
mkdir -p "$work/windows ü" "$work/linux"
(cd "$work/windows ü" && wine tornpaper-capture.exe "${arguments[@]}" --png "kader – 画" \
    --wav "musik – 音.wav") || fail "tornpaper-capture.exe failed"
"$capture" "${arguments[@]}" --png "$work/linux/png" --wav "$work/linux/music.wav"
digest() { cat "$1"/*.png | sha256sum | cut -c1-16; }
windows=$(digest "$work/windows ü/kader – 画") linux=$(digest "$work/linux/png")
echo "frames: Windows $windows, Linux $linux ($(ls "$work/linux/png" | wc -l) frames)"
[ "$(ls "$work/windows ü/kader – 画" | wc -l)" -eq 3000 ] || fail "not 3000 frames"
[ "$windows" = "$linux" ] || fail "the frames differ"
cmp "$work/windows ü/musik – 音.wav" "$work/linux/music.wav" || fail "the WAV differs"
(cd "$work/windows ü" && wine tornpaper-capture.exe "${arguments[@]}" --sound card \
    --wav "karte.wav") || fail "tornpaper-capture.exe --sound card failed"
"$capture" "${arguments[@]}" --sound card --wav "$work/linux/card.wav"
cmp "$work/windows ü/karte.wav" "$work/linux/card.wav" || fail "the card's WAV differs"
