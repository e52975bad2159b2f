#!/usr/bin/env bash
# Fetches the Debian source packages that the named -dev packages were built from, and unpacks
# them under DEST:
#
#   tools/fetch_debian_sources.sh DEST DEV_PACKAGE...
#   tools/fetch_debian_sources.sh build-web/player-sources libadplug-dev libbinio-dev
#
# Debian ships these libraries built for Linux only; the web page (WebAssembly) and the Windows
# build compile them from source, of the versions the desktop build links against. apt fetches
# them through a private sources list written from the machine's own apt sources (the same
# archives and suites, as deb-src), with lists of its own under DEST: the machine's apt set-up
# is left as it is. apt checks the archive's signature and every file's hash as it downloads.
#
# The version is the installed -dev package's. When the archive no longer offers that revision
# (a security update replaced it, or its files are gone), the newest listed revision of the same
# upstream version that downloads is used, and named. A package already unpacked under DEST is
# not fetched again.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 DEST DEV_PACKAGE..." >&2
    exit 2
fi
dest=$(realpath -m "$1")
shift
mkdir -p "$dest"

# The source package and its version behind each -dev package ("name version" per line).
sources=()
for dev in "$@"; do
    line=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$dev" 2>/dev/null) || {
        echo "fetch_debian_sources: $dev is not installed, so its version is unknown" >&2
        exit 1
    }
    sources+=("$line")
done

unpacked() { compgen -G "$dest/$1-[0-9]*/" >/dev/null; }
missing=()
for s in "${sources[@]}"; do unpacked "${s%% *}" || missing+=("$s"); done
[ ${#missing[@]} -eq 0 ] && exit 0

apt_dir=$dest/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
: >"$apt_dir/sources.list"

# The machine's own sources, wherever its apt configuration keeps them.
source_list='' source_parts=''
eval "$(apt-config shell source_list Dir::Etc::sourcelist/f source_parts Dir::Etc::sourceparts/d)"

# One-line format: every "deb" line once more as "deb-src".
for list in "$source_list" "$source_parts"/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$apt_dir/sources.list"
done
# deb822 format: each stanza whose types name "deb" becomes a deb-src stanza.
for sources_file in "$source_parts"/*.sources; do
    [ -f "$sources_file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
        "$sources_file" >"$apt_dir/sources.list.d/$(basename "$sources_file")"
done

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
             -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" update -qq

# upstream_of VERSION: the version without its epoch and Debian revision.
upstream_of() {
    local v=${1#*:}
    echo "${v%-*}"
}

for s in "${missing[@]}"; do
    name=${s%% *} wanted=${s#* }
    # The wanted revision first, then the same upstream version's other revisions, newest first.
    candidates=("$wanted")
    while read -r v; do
        [ "$v" != "$wanted" ] && [ "$(upstream_of "$v")" = "$(upstream_of "$wanted")" ] &&
            candidates+=("$v")
    done < <(apt-cache "${apt_options[@]}" showsrc "$name" 2>/dev/null |
             sed -n 's/^Version: //p' | sort -u | sort -r -V)
    rm -rf "$dest/$name"-[0-9]*
    # What apt-get says of each attempt, kept to be shown when none succeeds (offline, a
    # signature, a hash, a full disk): quiet when one does.
    attempts=$apt_dir/source-$name.log
    : >"$attempts"
    fetched=""
    for v in "${candidates[@]}"; do
        echo "apt-get source $name=$v:" >>"$attempts"
        if (cd "$dest" && apt-get "${apt_options[@]}" source -qq "$name=$v" >>"$attempts" 2>&1); then
            fetched=$v
            break
        fi
    done
    if [ -z "$fetched" ] || ! unpacked "$name"; then
        echo "fetch_debian_sources: no source of $name $(upstream_of "$wanted") could be fetched" >&2
        sed 's/^/  /' "$attempts" >&2
        exit 1
    fi
    [ "$fetched" = "$wanted" ] ||
        echo "fetch_debian_sources: $name $wanted is not in the archive; using $fetched" >&2
done
