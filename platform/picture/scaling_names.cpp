/*
 * One table, searched in order, turns names into scalings and back, so what scaling_name writes
 * scaling_named can read.
 */
#include "platform/picture/scaling_names.h"

#include <algorithm>

namespace sdl {
namespace {

struct ScalingName {
    Scaling scaling;
    const char* name;
};
constexpr ScalingName scaling_names[] = {
    {Scaling::sharp, "sharp"},
    {Scaling::nearest, "nearest"},
    {Scaling::integer, "integer"},
    {Scaling::vga, "vga"},
};

}  // namespace

std::optional<Scaling> scaling_named(std::string_view name, std::span<const Scaling> offered) {
    for (const ScalingName& entry : scaling_names) {
        // The match is exact, case included, and an empty `offered` refuses every name.
        if (name == entry.name &&
            std::find(offered.begin(), offered.end(), entry.scaling) != offered.end()) {
            return entry.scaling;
        }
    }
    return std::nullopt;
}

const char* scaling_name(Scaling scaling) {
    for (const ScalingName& entry : scaling_names) {
        if (entry.scaling == scaling) return entry.name;
    }
    // A value missing from the table gets the first entry's name, "sharp", so the result is never
    // null and the table's order matters.
    return scaling_names[0].name;
}

std::string scaling_choices(std::span<const Scaling> offered, const char* separator) {
    std::string choices;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (i > 0) {
            if (separator != nullptr) {
                choices += separator;
            } else {
                // Of three offered, i = 1 adds ", " and i = 2, the last, " or ".
                choices += i + 1 == offered.size() ? " or " : ", ";
            }
        }
        choices += scaling_name(offered[i]);
    }
    return choices;
}

}  // namespace sdl
