#!/usr/bin/env bash
# A file made at an output's name while tornpaper-capture.exe records is not replaced without
# --force: the run ends with exit 1 and says so, the file is as it was and no temporary is left.
# With --force the recording takes the name, as on Linux.
#   capture_keeps_a_new_file.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
first_frame() { [ -e "$work/out/frames/frame-000000.png" ]; }
for force in no yes; do
    fail_context="a file made at the name, --force: $force"
    rm -rf "$work/out"
    mkdir "$work/out"
    arguments=(--frames 3000 --png frames --every 2000 --wav music.wav)
    [ "$force" = yes ] && arguments+=(--force)
    (cd "$work/out" && exec "$wine_loader" "$programs/tornpaper-capture.exe" "${arguments[@]}") \
        >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
    # Held still while the file is made, so that the run cannot end before it is there.
    wait_until "no first frame was written" first_frame
    kill -STOP "$intro_pid"
    [ ! -e "$work/out/frames/frame-002000.png" ] || fail "the run was held too late"
    echo "another run's" >"$work/out/music.wav"
    kill -CONT "$intro_pid"
    wait_for_exit
    leftovers=$(find "$work/out" -name '*.partial-*')
    [ -z "$leftovers" ] || fail "temporary files were left: $leftovers"
    if [ "$force" = no ]; then
        [ "$status" -eq 1 ] || fail "exit status $status, not 1"
        grep -q "music.wav: another file took the name while this one was written; it is kept" \
            "$work/stderr" || fail "no word of the file kept: $(cat "$work/stderr")"
        [ "$(cat "$work/out/music.wav")" = "another run's" ] || fail "the file was replaced"
    else
        [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr")"
        [ "$(head -c 4 "$work/out/music.wav")" = RIFF ] || fail "the recording did not take the name"
    fi
done
echo "the file made during the run was kept, and replaced with --force"
