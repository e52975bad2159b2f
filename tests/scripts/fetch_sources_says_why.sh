#!/usr/bin/env bash
# When no revision of a source package can be fetched, tools/fetch_debian_sources.sh says so
# with apt-get source's own words (offline, a bad signature, a full disk) beside its own line.
# apt-get and apt-cache are stand-ins on PATH here: the first fails every source download with
# a message of its own, the second lists no other revision; nothing is fetched.
#   fetch_sources_says_why.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
for argument in "$@"; do
    if [ "$argument" = source ]; then
        echo "E: stand-in archive unreachable: no route to host" >&2
        exit 100
    fi
done
STAND_IN
printf '#!/bin/sh\n' >"$work/bin/apt-cache"
chmod +x "$work/bin/apt-get" "$work/bin/apt-cache"

status=0
# libadplug-dev: installed wherever the program builds.
PATH=$work/bin:$PATH "$source_dir/tools/fetch_debian_sources.sh" "$work/sources" libadplug-dev \
    >"$work/out" 2>"$work/err" || status=$?
cat "$work/err"
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, not 1" >&2; exit 1; }
grep -q "no source of adplug .* could be fetched" "$work/err" || { echo "FAIL: no line says what failed" >&2; exit 1; }
grep -q "apt-get source adplug=" "$work/err" || { echo "FAIL: the attempt is not named" >&2; exit 1; }
grep -q "no route to host" "$work/err" || { echo "FAIL: apt-get's own message is not shown" >&2; exit 1; }
echo "the failure shows apt-get's message"
