#!/usr/bin/env bash
# The file in which the intro remembers its window, made hostile: a FIFO in its place, a link
# to /dev/zero, a huge file, one the intro may not read, a NUL byte, a long value, CRLF line
# endings, window sizes no option allows, a link planted where the file is written, text that
# is not the intro's, a link to the intro's own file kept elsewhere, temporaries a killed
# run left, the file changed while the intro runs, and names and values holding escape
# sequences. Each time the intro shows its window and ends cleanly at Escape; what it ignores it
# says in one short, printable line; a file it could not read as its own is left as it was, and
# it writes nowhere but its own file.
#   settings_file.sh fifo|dev-zero|huge|unreadable|quoting|crlf|sizes|planted-link|
#                    not-understood|linked|stale-partials|changed-during-run|escapes
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
config=$XDG_CONFIG_HOME/$(basename "$intro")/window
mkdir -p "$(dirname "$config")"

# Run by root, the intro runs as nobody: a file the test makes unreadable is unreadable to it,
# and a link it followed by mistake would reach no more than nobody may write.
runner=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown -R 65534:65534 "$work"
fi

start_and_escape() {
    start_intro "${runner[@]}"
    wait_for_window
    press Escape
    expect_asked_end
}

said() {
    grep -qF -- "$1" "$work/stderr" || fail "the intro did not say: $1"
}

# Every line the intro wrote is short and printable.
said_briefly() {
    awk 'length > 200 { exit 1 }' "$work/stderr" || fail "a line of standard error is too long"
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/stderr"; then
        fail "standard error is not printable"
    fi
}

ignored_and_kept() {
    said "$config: $1; ignored and left as it is"
    said_briefly
}

case "$1" in
    fifo)
        fail_context="a FIFO in the file's place"
        mkfifo "$config"
        start_and_escape
        ignored_and_kept "not a regular file"
        [ -p "$config" ] || fail "the FIFO was replaced"
        ;;
    dev-zero)
        fail_context="a link to /dev/zero"
        ln -s /dev/zero "$config"
        start_and_escape
        ignored_and_kept "not a regular file"
        [ "$(readlink "$config")" = /dev/zero ] || fail "the link was replaced"
        ;;
    huge)
        fail_context="a file of 300 MB"
        truncate -s 300M "$config"
        start_and_escape
        ignored_and_kept "larger than 4096 bytes"
        [ "$(stat -c %s "$config")" -eq $((300 * 1024 * 1024)) ] || fail "the file was replaced"
        ;;
    unreadable)
        fail_context="a file the intro may not read"
        printf 'window-size 800x600\nfullscreen no\n' >"$config"
        if [ ${#runner[@]} -gt 0 ]; then
            chown 0:0 "$config"
            chmod 600 "$config"
        elif [ "$(id -u)" -ne 0 ]; then
            chmod 000 "$config"
        fi
        if [ ${#runner[@]} -gt 0 ] || [ "$(id -u)" -ne 0 ]; then  # root alone reads any file
            cp -p "$config" "$work/unreadable"
            start_and_escape
            ignored_and_kept "Permission denied"
            cmp -s "$config" "$work/unreadable" || fail "the file was replaced"
        fi
        ;;
    quoting)
        fail_context="a NUL byte and a long value"
        printf 'window-size 960x7\0\0\nfullscreen no\n' >"$config"
        start_and_escape
        said "$config: line 1: '960x7\\x00\\x00' is not a window size such as 960x720; the file is \
ignored"
        said_briefly
        printf 'window-size 960x720\nfullscreen no\n%03000d\n' 0 >"$config"
        start_and_escape
        long_key=$(printf '%03000d' 0)
        said "$config: line 3: '${long_key:0:40}...' is not a setting of this file"
        said_briefly
        ;;
    crlf)
        fail_context="CRLF line endings"
        printf 'window-size 800x600\r\nfullscreen no\r\n' >"$config"
        start_intro "${runner[@]}"
        wait_for_window
        wait_until "the window is $(window_size), not 800x600" window_size_is 800x600
        press Escape
        expect_asked_end
        if grep -q ignored "$work/stderr"; then
            fail "the file was ignored: $(cat "$work/stderr")"
        fi
        ;;
    sizes)
        # Sizes no option allows are remembered as the nearest allowed, which the next start takes.
        for resize in "100 50|320x240" "17000 300|16384x300" "300 17000|320x16384"; do
            IFS='|' read -r size remembered <<<"$resize"
            fail_context="a window resized to $size"
            start_intro "${runner[@]}"
            wait_for_window
            if grep -q ignored "$work/stderr"; then
                fail "the last file was ignored: $(cat "$work/stderr")"
            fi
            # shellcheck disable=SC2086
            xdotool windowsize "$window" $size
            wait_until "the window is $(window_size), not ${size/ /x}" window_size_is "${size/ /x}"
            wait_for_events 3
            press Escape
            expect_asked_end
            grep -qx "window-size $remembered" "$config" || fail "the file holds: $(cat "$config")"
        done
        start_and_escape
        if grep -q ignored "$work/stderr"; then
            fail "the last file was ignored: $(cat "$work/stderr")"
        fi
        ;;
    planted-link)
        # What another user could plant where the file is written under a name made of the process
        # number: the file is written all the same, and nothing through the link.
        fail_context="a link planted at the temporary name"
        echo "another's file" >"$work/victim"
        [ ${#runner[@]} -gt 0 ] && chown 65534:65534 "$work/victim"
        start_intro "${runner[@]}"
        wait_for_window
        ln -s "$work/victim" "$config.partial-$intro_pid"
        press Escape
        expect_asked_end
        [ "$(cat "$work/victim")" = "another's file" ] ||
            fail "the planted link was written through"
        [ -f "$config" ] && [ ! -L "$config" ] && grep -q "^window-size 960x720$" "$config" ||
            fail "the window was not remembered: $(cat "$config")"
        ;;
    not-understood)
        # Text the intro cannot read as its own, and a link to another file: both are left as
        # they are, and the intro says so.
        fail_context="a file not understood"
        printf 'colour blue\n' >"$config"
        start_and_escape
        [ "$(cat "$config")" = "colour blue" ] || fail "the file was replaced: $(cat "$config")"
        said "$config: line 1: 'colour' is not a setting of this file; the file is \
ignored and left as it is"
        rm "$config"
        fail_context="a link to another file"
        echo "another's file" >"$work/other"
        ln -s "$work/other" "$config"
        start_and_escape
        [ "$(cat "$work/other")" = "another's file" ] || fail "the linked file was replaced"
        [ "$(readlink "$config")" = "$work/other" ] || fail "the link was replaced"
        said "$config: line 1: 'another's' is not a setting of this file; the file \
is ignored and left as it is"
        ;;
    linked)
        # Settings kept elsewhere and linked into place (a folder of dotfiles): read through the
        # link, and the file it stands for written again at the end; the link stays.
        fail_context="a link to the intro's own file"
        mkdir -p "$work/dotfiles"
        printf 'window-size 640x480\nfullscreen no\n' >"$work/dotfiles/window"
        [ ${#runner[@]} -gt 0 ] && chown -R 65534:65534 "$work/dotfiles"
        ln -s "$work/dotfiles/window" "$config"
        start_intro "${runner[@]}"
        wait_for_window
        [ "$(window_size)" = 640x480 ] || fail "the linked size was not taken: $(window_size)"
        press Escape
        expect_asked_end
        [ "$(readlink "$config")" = "$work/dotfiles/window" ] || fail "the link was replaced"
        grep -q "^window-size 640x480$" "$work/dotfiles/window" ||
            fail "the linked file was not written again: $(cat "$work/dotfiles/window")"
        grep -q "^# " "$work/dotfiles/window" || fail "the linked file is not the intro's writing"
        ;;
    stale-partials)
        # What a run killed while writing the file or a screenshot left: removed at the next
        # start when it is the intro's own and long untouched, kept otherwise.
        fail_context="temporaries left by a killed run"
        mkdir -p "$work/pictures"
        echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
        frame=$(basename "$intro")-frame-000123.png
        stale=("$config.partial-Ab3dE9" "$work/pictures/$frame.partial-Ab3dE9"
            "$work/pictures/.$(basename "$intro")-frame-Cd4eF0")
        # The first is not stale yet; the others are a user's own, only looking like them.
        kept=("$config.partial-Fg5hI7" "$work/pictures/notes.txt.partial-Ab3dE9"
            "$work/pictures/.$(basename "$intro")-frame-01.png"
            "$work/pictures/.$(basename "$intro")-frame-a copy")
        for file in "${stale[@]}" "${kept[@]}"; do
            echo partial >"$file"
            [ ${#runner[@]} -gt 0 ] && chown 65534:65534 "$file" "$work/pictures"
        done
        touch -d '1 hour ago' "${stale[@]}" "${kept[@]:1}"
        start_and_escape
        for file in "${stale[@]}"; do
            [ ! -e "$file" ] || fail "$file was left"
        done
        for file in "${kept[@]}"; do
            [ -e "$file" ] || fail "$file was removed"
        done
        ;;
    changed-during-run)
        # What is put at the file's name while the intro runs is judged again when it ends, by
        # the rule of the start: text not the intro's, a link to another file, a FIFO or a
        # device, and the file made read-only are left as they are; the intro's file damaged is put aside
        # and written anew. Each is said once.
        ours="# $(basename "$intro") remembers its window here; delete the file to forget it"
        changes=(text link-to-file link-to-fifo read-only damaged damaged-at-start)
        # As root, the usual way to stop a program remembering: a link to a device (here a
        # node of /dev/null's own, so that nothing of the system's is at stake), run as root.
        [ "$(id -u)" -eq 0 ] && changes+=(link-to-device)
        for change in "${changes[@]}"; do
            fail_context="$change"
            rm -rf "$config" "$config.unreadable" "$work"/{victim,fifo,device,before,changed}
            run_as=("${runner[@]}")
            [ "$change" = link-to-device ] && run_as=()
            if [ "$change" = damaged-at-start ]; then
                printf '%s\nwindow-size 12x\n' "$ours" >"$config"
            else
                printf '%s\n# a comment\nwindow-size 800x600\nfullscreen no\n' "$ours" >"$config"
            fi
            [ ${#run_as[@]} -gt 0 ] && chown 65534:65534 "$config"
            cp -p "$config" "$work/before"
            start_intro "${run_as[@]}"
            wait_for_window
            case "$change" in
                text) echo "colour blue" >"$config" ;;
                link-to-file)
                    echo "another's file" >"$work/victim"
                    ln -sf "$work/victim" "$config"
                    ;;
                link-to-fifo)
                    mkfifo "$work/fifo"
                    ln -sf "$work/fifo" "$config"
                    ;;
                link-to-device)
                    mknod "$work/device" c 1 3
                    ln -sf "$work/device" "$config"
                    ;;
                read-only) chmod 444 "$config" ;;
                damaged) printf '%s\nwindow-size 12x\n' "$ours" >"$config" ;;
            esac
            if [ "$change" = damaged-at-start ]; then  # put aside as the intro started
                cp -p "$work/before" "$work/changed"
            else
                cp -P -p "$config" "$work/changed"
            fi
            press Escape
            expect_asked_end
            [ "$(grep -c -F "$config" "$work/stderr")" -eq 1 ] || fail "not said once"
            case "$change" in
                text)
                    cmp -s "$config" "$work/changed" || fail "the text was replaced"
                    said "$config: line 1: 'colour' is not a setting of this file; \
the window is not remembered, and the file is left as it is"
                    ;;
                link-to-file)
                    [ "$(cat "$work/victim")" = "another's file" ] || fail "the file was replaced"
                    [ "$(readlink "$config")" = "$work/victim" ] || fail "the link was replaced"
                    said "the window is not remembered, and the file is left as it is"
                    ;;
                link-to-fifo | link-to-device)
                    [ -p "$work/fifo" ] || [ -c "$work/device" ] || fail "the file was replaced"
                    [ "$(readlink "$config")" = "$work/${change#link-to-}" ] ||
                        fail "the link was replaced"
                    said "$config: not a regular file; the window is not remembered"
                    ;;
                read-only)
                    cmp -s "$config" "$work/before" || fail "the file was replaced"
                    [ "$(stat -c %a "$config")" = 444 ] || fail "mode $(stat -c %a "$config")"
                    said "$config: read-only; the window is not remembered"
                    ;;
                damaged | damaged-at-start)
                    cmp -s "$config.unreadable" "$work/changed" ||
                        fail "the damaged file was not kept aside"
                    size=800x600
                    [ "$change" = damaged ] || size=960x720
                    grep -q "^window-size $size$" "$config" ||
                        fail "no fresh file: $(cat "$config")"
                    said "$config: line 2: '12x' is not a window size such as 960x720; kept as \
window.unreadable, and written anew"
                    ;;
            esac
        done
        ;;
    escapes)
        # Names and values from outside reach the terminal printable and short: a configuration
        # folder whose name holds escape sequences, and an INTRO_* variable holding them and
        # 100 KB more.
        fail_context="escape sequences in the configuration folder's name"
        odd_home="$work/"$'\e]0;owned\a\e[2J\e[31m'"config"
        mkdir -p "$odd_home/$(basename "$intro")"
        printf 'colour blue\n' >"$odd_home/$(basename "$intro")/window"
        [ ${#runner[@]} -gt 0 ] && chown -R 65534:65534 "$odd_home"
        start_intro XDG_CONFIG_HOME="$odd_home" "${runner[@]}"
        wait_for_window
        press Escape
        expect_asked_end
        said "$work/\x1b]0;owned\x07\x1b[2J\x1b[31mconfig/$(basename "$intro")/window: line 1:"
        said_briefly
        fail_context="escape sequences and 100 KB in INTRO_SCALING"
        huge_value=$'\e[2J\e[31m'$(head -c 100000 /dev/zero | tr '\0' x)
        status=0
        INTRO_SCALING=$huge_value "$intro" >"$work/stdout" 2>"$work/stderr" || status=$?
        [ "$status" -eq 2 ] || fail "exit status $status, not 2"
        said "INTRO_SCALING is '\x1b[2J\x1b[31m${huge_value:9:31}...', not one of"
        said_briefly
        ;;
    *)
        fail "no such case: $1"
        ;;
esac
