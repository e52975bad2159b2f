# shellcheck shell=bash
# The sizes the README gives for what its commands build, read from the README as it words
# them. Sourced by bench/measure_artifacts.sh, which prints each beside its measure, and by the
# site's check (tests/web/site_as_shipped.sh), which fails when the README's figure is off.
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
