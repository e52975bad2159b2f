#!/usr/bin/env bash
# Fetches the Debian source packages of AdPlug and libbinio, the versions this machine's
# libadplug-dev and libbinio-dev were built from, and unpacks them under DEST:
#
#   platform/web/fetch_player_sources.sh DEST
#
# Debian ships neither library built for WebAssembly, so the page compiles them from source.
# apt fetches them through a private sources list written from the machine's own apt sources
# (the same archives and suites, as deb-src), with lists of its own under DEST: the machine's
# apt set-up is left as it is. apt checks the archive's signature and every file's hash as it
# downloads. Nothing is fetched when DEST already holds both trees.
set -euo pipefail

dest=$(realpath -m "$1")
packages=(adplug libbinio)
mkdir -p "$dest"

unpacked() { compgen -G "$dest/$1-[0-9]*/" >/dev/null; }
all_unpacked=1
for p in "${packages[@]}"; do unpacked "$p" || all_unpacked=0; done
[ "$all_unpacked" -eq 1 ] && exit 0

apt_dir=$dest/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
: >"$apt_dir/sources.list"

# The machine's own sources, wherever its apt configuration keeps them.
eval "$(apt-config shell source_list Dir::Etc::sourcelist/f source_parts Dir::Etc::sourceparts/d)"

# One-line format: every "deb" line once more as "deb-src".
for list in "$source_list" "$source_parts"/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$apt_dir/sources.list"
done
# deb822 format: each stanza whose types name "deb" becomes a deb-src stanza.
for sources in "$source_parts"/*.sources; do
    [ -f "$sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
        "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
             -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" update -qq

# The same versions as the desktop build links against.
versioned=()
for p in "${packages[@]}"; do
    version=$(dpkg-query -W -f='${source:Version}' "lib$p-dev" 2>/dev/null || true)
    versioned+=("$p${version:+=$version}")
done
rm -rf "${packages[@]/#/$dest/}"-[0-9]*
(cd "$dest" && apt-get "${apt_options[@]}" source -qq "${versioned[@]}")
for p in "${packages[@]}"; do
    unpacked "$p" || { echo "fetch_player_sources: $p was not unpacked under $dest" >&2; exit 1; }
done
