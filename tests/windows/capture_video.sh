#!/usr/bin/env bash
# tornpaper-capture.exe --video runs the ffmpeg.exe that PATH leads to (here our stand-in, which
# checks and records what it receives) with the arguments and the frames of the Linux tool:
# the same argument lists, read back from the command line by Windows's own rules, and the
# same bytes through the pipe. An ffmpeg.exe in the current folder is never run, not even for
# a PATH entry "." . The command line's quoting is held to CommandLineToArgvW on lists that
# file names cannot hold (quotes, backslashes before them).
#   capture_video.sh WINE_DIR STAND_IN_EXE COMMAND_LINE_CHECK_EXE LINUX_STAND_IN
source "$(dirname "$0")/wine_harness.sh"
stand_in_exe=$1 check_exe=$2 linux_stand_in=$3

checked=$("$wine_loader" "$check_exe" | tr -d '\r') || fail "the command line check: $checked"
echo "command lines: $checked"

arguments=(--frames 40 --keys 20:F1 --video-size 640x480 --video-quality best)
bin="$work/bin – ü"
mkdir -p "$bin" "$work/windows ü" "$work/linux/bin"
cp "$stand_in_exe" "$bin/ffmpeg.exe"
cp "$linux_stand_in" "$work/linux/bin/ffmpeg"
export STAND_IN_LOG="$work/windows.log"
windows_log=$(windows_path "$STAND_IN_LOG")
(cd "$work/windows ü" && STAND_IN_LOG=$windows_log WINEPATH=$(windows_path "$bin") \
    wine tornpaper-capture.exe "${arguments[@]}" --video "film – 画.mp4") >"$work/stdout" \
    2>"$work/stderr" || fail "tornpaper-capture.exe --video failed"
[ -s "$work/windows ü/film – 画.mp4" ] || fail "no film"
(cd "$work/linux" && STAND_IN_LOG="$work/linux.log" PATH="$work/linux/bin:$PATH" \
    "$capture" "${arguments[@]}" --video film.mp4) || fail "the Linux tool failed"

# Each run's arguments, with the paths of the files in them left out, which differ.
arguments_of() {
    grep -v '^run: ' "$1" | sed -E 's/^argument: .*(film|\.wav|partial).*$/argument: (a file)/'
}
grep -q '^frames: 40 of 640x480, digest ' "$work/windows.log" ||
    fail "the stand-in did not get 40 frames: $(cat "$work/windows.log")"
diff <(arguments_of "$work/linux.log") <(arguments_of "$work/windows.log") >&2 ||
    fail "ffmpeg.exe got other arguments or frames than the Linux tool's ffmpeg"
grep '^frames: ' "$work/windows.log"
grep -q "^run: .*\\\\bin – ü\\\\ffmpeg.exe$" "$work/windows.log" ||
    fail "not the ffmpeg.exe on PATH ran: $(grep '^run: ' "$work/windows.log")"
grep -qF 'argument: '"$(windows_path "$work/windows ü")"'\.film – 画.mp4' "$work/windows.log" ||
    [ "$(grep -c '^argument: .*film – 画.mp4' "$work/windows.log")" -ge 2 ] ||
    fail "the film's name did not reach ffmpeg.exe whole"

# The current folder is no folder of PATH's.
rm -f "$STAND_IN_LOG"
cp "$stand_in_exe" "$work/windows ü/ffmpeg.exe"
for path_entry in "" "."; do
    fail_context="ffmpeg.exe in the current folder, PATH entry '$path_entry'"
    status=0
    (cd "$work/windows ü" && STAND_IN_LOG=$windows_log WINEPATH=$path_entry \
        wine tornpaper-capture.exe --frames 4 --video other.mp4) >"$work/stdout" \
        2>"$work/stderr" || status=$?
    [ "$status" -ne 0 ] || fail "the film was made"
    grep -q "no ffmpeg on PATH" "$work/stderr" || fail "no word of the missing ffmpeg"
    [ ! -e "$STAND_IN_LOG" ] || fail "the ffmpeg.exe of the current folder ran"
done
