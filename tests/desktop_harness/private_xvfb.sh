# shellcheck shell=bash
# Sourced by everything that runs the intro or a probe on an X server of its own: the desktop
# tests' harness, the GL tests and the desktop measurements.
#
# start_private_xvfb SCREEN FOLDER [LIMIT_S [OPTION...]]: starts Xvfb on a free display number
# that the server chooses itself, SCREEN as WIDTHxHEIGHTxDEPTH, with any further OPTIONs of its
# own, and sets $xvfb_pid and $DISPLAY (exported) once it takes connections. Its output goes
# to FOLDER/xvfb.log. False, with the server's words in that log, when it does not start within
# LIMIT_S seconds (default 30).
# -noreset: by default the server resets whenever its last client leaves, and drops the
# connections that arrive meanwhile; the polls of xdotool come and go while the intro starts.
start_private_xvfb() {
    local screen=$1 folder=$2 limit_s=${3:-30} number=
    shift $(($# < 3 ? $# : 3))
    # The server writes its display number into the FIFO once it takes connections: the read
    # wakes at that line, or at the server's end (the FIFO closed with nothing written). The time
    # limit only bounds a hang.
    rm -f "$folder/display"
    mkfifo "$folder/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$folder/display" \
        >"$folder/xvfb.log" 2>&1 &
    # shellcheck disable=SC2034  # the sourcing script's, to stop and end the server
    xvfb_pid=$!
    read -r -t "$limit_s" number <"$folder/display" || true
    [ -n "$number" ] || return 1
    DISPLAY=":$number"
    export DISPLAY
}
