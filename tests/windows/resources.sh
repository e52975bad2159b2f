#!/usr/bin/env bash
# Both programs of the unpacked zip carry what Windows looks for in them: the icon drawn from the
# show (a group of its six sizes, the first icon, which Explorer and the taskbar show) and a
# manifest that declares per-monitor DPI awareness, and a version resource that names the program
# (FileDescription, which Task Manager and the file's properties show). The zip's texts end
# their lines in CR LF.
#   resources.sh WINE_DIR
set -euo pipefail
for program in "$1"/programs/*/tornpaper.exe "$1"/programs/*/tornpaper-capture.exe; do
    resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc)
    name=$(basename "$program")
    grep -q '^1 14 /\* RT_GROUP_ICON \*/' <<<"$resources" || { echo "FAIL: $name has no icon"; exit 1; }
    icons=$(grep -c ' 3 /\* RT_ICON \*/' <<<"$resources")
    [ "$icons" -eq 6 ] || { echo "FAIL: $name has $icons icon sizes, not 6"; exit 1; }
    manifest=$(sed -n '/^1 24 \/\* RT_MANIFEST \*\//,/^END/p' <<<"$resources")
    grep -q 'PerMonitorV2' <<<"$manifest" && grep -q 'true/pm' <<<"$manifest" ||
        { echo "FAIL: $name declares no per-monitor DPI awareness"; exit 1; }
    grep -q "VALUE \"FileDescription\", \"${name%.exe}\"" <<<"$resources" ||
        { echo "FAIL: $name's version resource does not name it"; exit 1; }
    echo "$name: icon of $icons sizes, per-monitor DPI aware, named ${name%.exe}"
done
for text in "$1"/programs/*/README.txt "$1"/programs/*/licenses/*.txt; do
    if grep -qv $'\r$' "$text"; then
        echo "FAIL: $(basename "$text") has lines that do not end in CR LF"
        exit 1
    fi
done
echo "README.txt and the licences end their lines in CR LF"
