#!/usr/bin/env bash
# The README's commands as a newcomer meets them: taken from the README's sh blocks (never
# typed here), run in a fresh clone of SOURCE_DIR's last commit, in a newcomer's order:
#   1. each `./build.sh run ...` (once each): the intro's window appears on a private X server (a
#      --fullscreen one covers the screen), Escape ends it with status 0 and standard output
#      is the three lines;
#   2. the capture example: status 0 and every output it names written;
#   3. `./build.sh web`, then the README's web server command over the site it names, which
#      serves the page, and the site as it ships (tests/web/site_as_shipped.sh).
# A file that moved or a command that changed, in the README or beside it, fails here.
#
#   newcomer.sh SOURCE_DIR
#
# The Debian packages the commands need are installed already (./build.sh test did it), so
# build.sh installs nothing; the AdPlug sources the page is built from are taken from
# SOURCE_DIR's build-web when they are there, instead of being fetched again.
source_dir=$(realpath "${1:?names the checkout to clone}")
export INTRO=tornpaper  # the window is found by the program's name
source "$(dirname "$0")/../desktop_harness/harness.sh"

# A fresh build in the clone takes minutes on a loaded machine: this deadline only bounds a
# build that hangs.
build_limit_s=3600
step_started=$SECONDS
step() {
    echo "== $* (at $((SECONDS - step_started)) s)"
}

clone=$work/clone
git clone --quiet "$source_dir" "$clone" || fail "could not clone $source_dir"
echo "cloned $(git -C "$clone" log -1 --format='%h %s')"
if [ -d "$source_dir/build-web/player-sources" ]; then
    mkdir -p "$clone/build-web"
    cp -a "$source_dir/build-web/player-sources" "$clone/build-web/"
fi

# The commands of the README's sh blocks, one a line, without their comments.
awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$clone/README.md" |
    sed -E 's/[[:space:]]+#.*$//' >"$work/commands"
readme_command() {  # readme_command WHAT EXTENDED_REGEX: the README's first command that matches
    local command
    command=$(grep -m 1 -E "$2" "$work/commands") || fail "the README has no command for $1"
    echo "$command"
}
mapfile -t run_commands < <(grep -E '^\./build\.sh run( |$)' "$work/commands" | awk '!seen[$0]++')
[ ${#run_commands[@]} -gt 0 ] || fail "the README has no ./build.sh run command"
capture_command=$(readme_command "a capture example" 'tornpaper-capture .*--png')
web_command=$(readme_command "the web page" '^\./build\.sh web( |$)')
serve_command=$(readme_command "serving the site" 'http\.server')

cd "$clone" || fail "no clone in $clone"
start_xvfb
screen=${xvfb_screen:-1920x1080x24}
screen=${screen%x*}

# 1. The intro, as each of the README's run commands builds and starts it (build.sh ends in
# exec, so the process started here becomes the intro).
for command in "${run_commands[@]}"; do
    step "$command"
    env "$run_mark" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        bash -c "exec $command" >"$work/stdout" 2>"$work/stderr" &
    intro_pid=$!
    saved_limit=$hang_limit_s
    hang_limit_s=$build_limit_s
    wait_for_window
    hang_limit_s=$saved_limit
    if [[ " $command " == *" --fullscreen "* ]]; then
        wait_until "the window of '$command' never covered the screen ($screen)" window_size_is "$screen"
    fi
    press Escape
    fail_context=$command expect_asked_end
done

# 2. The capture example, and every output it names.
step "$capture_command"
bash -c "$capture_command" >"$work/capture.out" 2>&1 ||
    { cat "$work/capture.out" >&2; fail "the capture example failed: $capture_command"; }
read -r -a words <<<"$capture_command"
for ((i = 0; i < ${#words[@]} - 1; i++)); do
    output=${words[i + 1]}
    case "${words[i]}" in
        --png) compgen -G "$output/*.png" >/dev/null || fail "the capture example wrote no PNG into $output" ;;
        --wav | --video) [ -s "$output" ] || fail "the capture example wrote no $output" ;;
    esac
done

# 3. The page: built, served as the README says (on a free port: the README's may be taken),
# and checked as it ships.
step "$web_command"
bash -c "$web_command" >"$work/web.out" 2>&1 ||
    { cat "$work/web.out" >&2; fail "the README's web command failed: $web_command"; }
site=$(sed -n -E 's/.*--directory[ =]([^ ]+).*/\1/p' <<<"$serve_command")
[ -n "$site" ] || fail "the README's web server command names no --directory: $serve_command"
[ -f "$site/index.html" ] || fail "the README serves $site, where ./build.sh web built no index.html"
step "$serve_command"
# The port is the command's last word; 0 lets the server take a free one, which it names.
env PYTHONUNBUFFERED=1 bash -c "exec ${serve_command% *} 0" >"$work/server.out" 2>&1 &
helper_pids+=($!)
served_port() {
    sed -n -E 's/^Serving HTTP on .* port ([0-9]+).*/\1/p' "$work/server.out" | grep -q . && return 0
    kill -0 "${helper_pids[-1]}" 2>/dev/null || fail "the web server ended: $(cat "$work/server.out")"
    return 1
}
wait_until "the web server did not start" served_port
port=$(sed -n -E 's/^Serving HTTP on .* port ([0-9]+).*/\1/p' "$work/server.out")
python3 -c 'import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1], timeout=30).read())' \
    "http://127.0.0.1:$port/" >"$work/index.html" || fail "the page could not be fetched from the server"
cmp -s "$work/index.html" "$site/index.html" || fail "the server did not serve $site/index.html"
tests/web/site_as_shipped.sh "$site" README.md || fail "the site is not as it should ship"
step "done"
