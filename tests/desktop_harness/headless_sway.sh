# shellcheck shell=bash
# Sourced after harness.sh by the tests that run the intro natively on Wayland: sway with its
# headless backend (no screen, no input device, the pixman renderer: no GPU), grim for the
# output's picture and wtype for keys, each a client of that compositor alone.
#
# sway, like any wlroots compositor, refuses to run as root, and CI runs as root: there the
# compositor, the intro and every client run as the user nobody (setpriv, no user made), in
# the test's folder, which then belongs to nobody; run as anyone else, they run as that user.
#   start_sway SCALE    the compositor, its one output 1280 x 960 at SCALE
#   on_wayland CMD...   CMD as a client of it (and of no X server)
# After start_sway, start_intro runs the intro on the compositor, and intro_view_mapped tells
# when its window is there.

: "${work:?headless_sway.sh is sourced after harness.sh}" "${intro_pid?}"

# The output's size in pixels, the size its picture is read at whatever the scale.
sway_output=1280x960
sway_pid=
keyboard_pid=
wayland_user=()
if [ "$(id -u)" -eq 0 ]; then
    wayland_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown 65534:65534 "$work"
fi
runtime_dir=$work/runtime
mkdir -p "$runtime_dir"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$runtime_dir"
chmod 700 "$runtime_dir"
wayland_environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET
                     XDG_RUNTIME_DIR="$runtime_dir" HOME="$runtime_dir"
                     SWAYSOCK="$runtime_dir/sway-ipc.sock")

on_wayland() {
    "${wayland_user[@]}" "${wayland_environment[@]}" "$@"
}

# The compositor names its socket itself, the first free wayland-N in its runtime folder.
sway_listening() {
    local socket
    for socket in "$runtime_dir"/wayland-[0-9]*; do
        [ -S "$socket" ] || continue
        wayland_environment+=(WAYLAND_DISPLAY="${socket##*/}")
        return 0
    done
    kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(tail -n 5 "$work/sway.log")"
    return 1
}

# sway's own socket for swaymsg, where SWAYSOCK puts it.
sway_ipc() {
    on_wayland swaymsg "$@"
}

# A virtual keyboard that stays for the test: a compositor without one has no keyboard to
# give the window, and the keymap SDL 2.26 is handed when a wtype's keyboard goes away before
# the window's first key is none, on which SDL's Wayland driver crashes. This one's keymap
# holds F24, which no window here takes.
keyboard_ready() {
    grep -q '"type": "keyboard"' <<<"$(sway_ipc -t get_inputs 2>/dev/null)" && return 0
    kill -0 "$keyboard_pid" 2>/dev/null || fail "the virtual keyboard ended"
    return 1
}

start_sway() {
    local scale=$1
    printf '%s\n' "output HEADLESS-1 resolution $sway_output scale $scale" \
        "default_border none" "xwayland disable" >"$work/sway.conf"
    chmod 644 "$work/sway.conf"
    # Started without the function between, so that $! is the compositor itself.
    "${wayland_user[@]}" "${wayland_environment[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    helper_pids+=("$sway_pid")
    wait_until "sway made no socket" sway_listening
    "${wayland_user[@]}" "${wayland_environment[@]}" wtype -k F24 -s 36000000 >"$work/keyboard.log" 2>&1 &
    keyboard_pid=$!
    helper_pids+=("$keyboard_pid")
    wait_until "the virtual keyboard did not come" keyboard_ready
    # shellcheck disable=SC2034  # the harness's start_intro runs the intro through it
    intro_launcher=("${wayland_user[@]}" "${wayland_environment[@]}")
}

# The intro's window is on the output: sway's tree has a view of the intro's process.
intro_view_mapped() {
    grep -q "\"pid\": $intro_pid," <<<"$(sway_ipc -t get_tree)" && return 0
    intro_running || fail "the intro ended before its window appeared"
    return 1
}

press_on_wayland() {
    on_wayland wtype "$@" || fail "wtype could not type $*"
}
