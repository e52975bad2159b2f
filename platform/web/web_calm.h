// Calm on the page (web_calm.cpp): the picture the page draws while calm is on.
#pragma once

#include <cstdint>

#include "platform/vga_dac.h"

namespace web {
// Called for every frame presented, in order: the calm picture of it (calm::picture_bytes of
// RGBA, kept until the next frame) while calm is on, else nullptr.
const std::uint8_t* calm_picture_of(const std::uint8_t* indices, const DacPalette& palette,
                                    std::uint32_t frame_number);
// The next frame is shown as it is, calm following it from there (calm_view.h's reset): when
// calm is turned on, and at a seek, so that calm shows from a moment what it shows on every
// channel started there.
void calm_starts_afresh();
}  // namespace web
