#!/usr/bin/env bash
# Writes what an artifact was built from and with beside it, as ARTIFACT.build-environment.txt:
# the commit (whose time the build carries, unless SOURCE_DATE_EPOCH says otherwise), the Debian release and every installed Debian
# package with its version (the compilers, libraries and tools among them), and the SHA-256 of
# what was built. Built again from that commit with those packages, the artifact is the same
# bytes (tools/check_reproducible.sh shows it):
#
#   tools/record_build_environment.sh ARTIFACT [FOLDER]
#
# ARTIFACT is a file (the .deb, the zip) or a folder (the site), whose files are listed; the
# record goes into FOLDER when it is given (cpack makes the package elsewhere first).
set -euo pipefail
artifact=${1%/}
checkout=$(cd "$(dirname "$0")/.." && pwd)
record=${2:-$(dirname "$artifact")}/$(basename "$artifact").build-environment.txt

{
    echo "artifact: $(basename "$artifact")"
    echo "commit: $(git -C "$checkout" rev-parse HEAD 2>/dev/null || echo unknown)"
    echo "SOURCE_DATE_EPOCH: ${SOURCE_DATE_EPOCH:-unset, the commit time}"
    # shellcheck source=/dev/null
    echo "system: $(. /etc/os-release && echo "$PRETTY_NAME") (Debian $(cat /etc/debian_version))"
    echo "architecture: $(dpkg --print-architecture)"
    echo
    echo "SHA-256:"
    if [ -d "$artifact" ]; then
        (cd "$artifact" && LC_ALL=C find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
    else
        (cd "$(dirname "$artifact")" && sha256sum "$(basename "$artifact")")
    fi
    echo
    echo "installed Debian packages:"
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' |
        awk '$1 == "ii" { print $2, $3 }' | LC_ALL=C sort
} >"$record"
echo "$record"
