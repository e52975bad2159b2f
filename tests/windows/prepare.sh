#!/usr/bin/env bash
# prepare.sh ZIP WINE_DIR: unpacks the Windows zip into an empty folder, WINE_DIR/programs, from
# which the tests run the programs (so nothing outside the zip can stand in for a missing file),
# and makes the Wine prefix that the tests share, once (its first start takes several seconds).
# The user's Pictures folder is given a name outside ASCII, where the screenshots go, so that
# the programs' file names are tried beyond ASCII on every run.
set -euo pipefail
zip=$1
wine_dir=$(realpath -m "$2")
wine_loader=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all HOME=$wine_dir/home LC_ALL=C.UTF-8
# Windows processes end at once, as on Windows (see wine_quick_exit.cpp).
export LD_PRELOAD=${WINE_QUICK_EXIT:?names the library preloaded into Wine}${LD_PRELOAD:+:$LD_PRELOAD}

rm -rf "$wine_dir/programs"
mkdir -p "$wine_dir/programs" "$HOME"
(cd "$wine_dir/programs" && cmake -E tar xf "$zip")

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine_loader" wineboot.exe -i >/dev/null 2>&1
fi
"$wine_loader" reg.exe add \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v 'My Pictures' /t REG_EXPAND_SZ /d '%USERPROFILE%\Bilder – 画像' /f >/dev/null
pictures=$("$wine_loader" winepath.exe -u 'C:\users' | tr -d '\r')/$(whoami)/"Bilder – 画像"
mkdir -p "$pictures"
"$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)" -w
