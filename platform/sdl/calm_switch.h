// Whether the desktop shows the picture as calm does (platform/picture/calm_view.h): from
// --calm or the remembered window, switched by Ctrl+K, remembered with the window.
#pragma once

#include <optional>

#include "platform/picture/calm_view.h"

namespace sdl {

// Main thread: calm on or off from the next frame the show presents; returns whether it is on.
bool toggle_calm();
bool calm_wanted();
// What the window remembers of it: the key's choice, else what --calm or the file said.
std::optional<bool> calm_to_remember();

// Show's thread: the view the next frame is published through, or nullptr while calm is off.
// Switched on, calm starts afresh, so that its first frame is the frame as it is.
calm::CalmView* calm_view_for_next_frame();
// A new picture begins (mode 13h set again, the show's thread waiting): calm starts afresh.
void calm_starts_afresh();

}  // namespace sdl
