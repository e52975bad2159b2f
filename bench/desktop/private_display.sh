# shellcheck shell=bash
# Sourced by the desktop measurements: a scratch folder in $work and a private 1920 x 1080
# Xvfb as $DISPLAY (start_private_display makes another), all gone at exit together with the
# intro started as $intro_pid.
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"  # the window measured is the default one, not a remembered one
xvfb_pid=
intro_pid=
cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill -CONT "$xvfb_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/desktop_harness/private_xvfb.sh"

# start_private_display [WIDTHxHEIGHTxDEPTH]: a new private Xvfb in place of the one running.
start_private_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    start_private_xvfb "${1:-1920x1080x24}" "$work" ||
        { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
}
start_private_display 1920x1080x24
