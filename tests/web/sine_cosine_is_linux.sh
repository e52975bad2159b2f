#!/usr/bin/env bash
# The page's sine and cosine (emscripten, WebAssembly) give the desktop build's results over
# every argument the show can pass: the digest of them all, printed by each build's digest
# program, the page's run in node.
#   sine_cosine_is_linux.sh PAGE_DIGEST_JS DESKTOP_DIGEST_PROGRAM
set -euo pipefail
page=$(node "$1")
desktop=$("$2")
echo "page: $page, desktop: $desktop (digest, arguments)"
[ "$page" = "$desktop" ] || { echo "FAIL: the page's results differ"; exit 1; }
