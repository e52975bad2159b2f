#!/usr/bin/env bash
# The Windows build's sine and cosine (mingw-w64) give the Linux build's results over every
# argument the show can pass: the digest of them all, printed by each build's digest program.
#   sine_cosine_is_linux.sh WINE_DIR WINDOWS_DIGEST_EXE LINUX_DIGEST_PROGRAM
set -euo pipefail
wine_dir=$(realpath -m "$1")
wine_loader=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
wine_server=$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)
export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all HOME=$wine_dir/home LC_ALL=C.UTF-8
# Windows processes end at once, as on Windows (see wine_quick_exit.cpp).
export LD_PRELOAD=${WINE_QUICK_EXIT:?names the library preloaded into Wine}${LD_PRELOAD:+:$LD_PRELOAD}
trap '"$wine_server" -w 2>/dev/null || true' EXIT
windows=$("$wine_loader" "$2" | tr -d '\r')
linux=$("$3")
echo "Windows: $windows, Linux: $linux (digest, arguments)"
[ "$windows" = "$linux" ] || { echo "FAIL: the Windows build's results differ"; exit 1; }
