# shellcheck shell=bash
# The sizes the README gives for what its commands build, read from the README as it words
# them. Sourced by bench/measure_artifacts.sh, which prints each beside its measure, and by the
# tests that hold the README to them (tests/web/site_as_shipped.sh, tests/readme/size_stated.sh).
#
# readme_figure_bytes README WHAT: the README's figure for WHAT (site, zip or package) in bytes,
# or nothing when the README gives none. kB and KB are 1000 bytes, MB a million.
readme_figure_bytes() {
    local pattern
    case "$2" in
        site) pattern='about ([0-9.]+) ([kKM]B) in all' ;;
        zip) pattern='The zip, about ([0-9.]+) ([kKM]B)' ;;
        package) pattern='\.deb, ([0-9.]+) ([kKM]B)' ;;
        *) return 1 ;;
    esac
    sed -n -E "s/.*$pattern.*/\1 \2/p" "$1" | head -n 1 |
        awk '{ unit = ($2 == "MB") ? 1000000 : 1000; printf "%.0f\n", $1 * unit }'
}

# readme_figure_holds README WHAT BYTES: true when the README's figure for WHAT is within a
# tenth of BYTES; otherwise says what is wrong on standard error. A tenth leaves room for the
# README's rounding ("about 2.7 MB") and for small changes, not for a figure gone stale.
readme_figure_holds() {
    local stated
    stated=$(readme_figure_bytes "$1" "$2")
    if [ -z "$stated" ]; then
        echo "the README gives no size for the $2" >&2
        return 1
    fi
    awk "BEGIN { d = $stated - $3; if (d < 0) d = -d; exit !(d * 10 <= $3) }" && return 0
    echo "the README says the $2 is about $stated bytes; it is $3 (bench/measure_artifacts.sh prints both)" >&2
    return 1
}
