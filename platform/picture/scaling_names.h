// The scalings by name, one table for every place that reads or writes one: the desktop's
// --scaling, its environment and its remembered window, the capture tool's --scaling and the
// generators.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/picture/window_geometry.h"

namespace sdl {

inline constexpr Scaling all_scalings[] = {Scaling::sharp, Scaling::nearest, Scaling::integer,
                                           Scaling::vga};

// The scaling of that name among `offered` (a tool may offer fewer); nothing for any other.
std::optional<Scaling> scaling_named(std::string_view name,
                                     std::span<const Scaling> offered = all_scalings);
// The name of a scaling, as scaling_named takes it.
const char* scaling_name(Scaling scaling);
// The names of `offered` for a message, "sharp, nearest, integer or vga", or with a
// `separator` between all of them for a usage line, "sharp|vga".
std::string scaling_choices(std::span<const Scaling> offered = all_scalings,
                            const char* separator = nullptr);

}  // namespace sdl
