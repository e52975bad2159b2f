#!/usr/bin/env bash
# A packager's build, `cmake -S SOURCE -B BUILD` with no options, on a system that has the
# program's own packages and none of those only the tests and benchmarks pull in. Those are
# hidden in a mount namespace of the script's own (an overlay on /usr with their files deleted);
# the system outside is left as it is. The build must configure without a warning, say in one
# line what it leaves out, generate no test or benchmark, and fail when the tests or the
# benchmarks are asked for. (packaging/check_package.sh builds and installs such a build; here
# the compiling is left out, for the time it would take beside the other tests.)
#
#   plain_build.sh SOURCE_DIR WORK_DIR
#
# Needs root for the namespace; exits 77 (skipped) without it.
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")

if [ -z "${PLAIN_BUILD_HIDDEN:-}" ]; then
    if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
        echo "SKIP: hiding packages needs root and unshare"
        exit 77
    fi
    rm -rf "$work"
    mkdir -p "$work"
    exec env PLAIN_BUILD_HIDDEN=1 unshare --mount --propagation private bash "$0" "$@"
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What build.sh installs for the program and for the tests; hidden is what only the second
# brings in, with their dependencies.
program_packages=() test_packages=()
eval "$(sed -n '/^program_packages=(/,/)$/p; /^test_packages=(/,/)$/p' "$source_dir/build.sh")"
closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "$@" 2>/dev/null | grep -v '^[ <]' | sort -u
}
test_dev_packages=()
for p in "${test_packages[@]}"; do [[ $p == *-dev ]] && test_dev_packages+=("$p"); done
hidden=()
for p in $(comm -23 <(closure "${test_dev_packages[@]}") <(closure "${program_packages[@]}")); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && hidden+=("$p")
done
[ ${#hidden[@]} -gt 0 ] || fail "no test-only package is installed to hide"
echo "hidden: ${hidden[*]}"

mount -t tmpfs tmpfs "$work"
mkdir -p "$work/upper" "$work/overlay-work" "$work/build" "$work/asked"
mount -t overlay overlay -o "lowerdir=/usr,upperdir=$work/upper,workdir=$work/overlay-work" /usr
dpkg -L "${hidden[@]}" | grep '^/usr/' | while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then rm -f "$path"; fi
done
[ ! -e /usr/include/gtest/gtest.h ] || fail "the tests' headers are still there"

log=$work/configure.log
cmake -S "$source_dir" -B "$work/build" >"$log" 2>&1 || { cat "$log" >&2; fail "configure failed"; }
! grep -q -E '^CMake (Warning|Error)' "$log" || { cat "$log" >&2; fail "configure warned"; }
left_out=$(grep -- '-- Left out:' "$log") || fail "no line says what is left out"
[ "$(printf '%s\n' "$left_out" | wc -l)" -eq 1 ] || fail "more than one line: $left_out"
echo "configure: $left_out"
for p in "${test_dev_packages[@]}" libbenchmark-dev; do
    [[ $left_out == *"$p"* ]] || fail "the line does not name $p"
done

targets=$(cmake --build "$work/build" --target help)
for target in tornpaper tornpaper-capture; do
    grep -q -E "^(\.\.\. )?$target([: ]|$)" <<<"$targets" || fail "no target $target"
done
for target in intro_tests frame_mailbox_tests intro_bench; do
    ! grep -q -E "^(\.\.\. )?$target([: ]|$)" <<<"$targets" || fail "$target is built"
done
echo "targets: tornpaper and tornpaper-capture, no tests or benchmarks"

for option in INTRO_BUILD_TESTS INTRO_BUILD_BENCHMARKS; do
    rm -rf "$work/asked"
    if cmake -S "$source_dir" -B "$work/asked" "-D$option=ON" >"$work/asked.log" 2>&1; then
        fail "-D$option=ON configured without the packages it needs"
    fi
    grep -q -i -E 'gtest|benchmark' "$work/asked.log" || { cat "$work/asked.log" >&2; fail "-D$option=ON failed without naming what is missing"; }
    echo "-D$option=ON: fails, naming $(grep -o -i -m1 -E 'GTest|benchmark' "$work/asked.log" | head -n 1)"
done
