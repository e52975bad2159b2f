#include "platform/sdl/calm_switch.h"

#include <atomic>
#include <memory>

#include "platform/sdl/main_thread.h"

namespace sdl {
namespace {

// -1 until the key switches it; then 0 off, 1 on.
std::atomic<int> switched_to{-1};

// The show's thread's own.
std::unique_ptr<calm::CalmView> view;
bool shown_last = false;  // the frame before went through the view

}  // namespace

bool calm_wanted() {
    const int switched = switched_to.load();
    return switched < 0 ? desktop_config().calm : switched == 1;
}

bool toggle_calm() {
    const bool on = !calm_wanted();
    switched_to = on ? 1 : 0;
    return on;
}

std::optional<bool> calm_to_remember() {
    const int switched = switched_to.load();
    if (switched >= 0) return switched == 1;
    return desktop_config().calm_to_remember;
}

calm::CalmView* calm_view_for_next_frame() {
    if (!calm_wanted()) {
        shown_last = false;
        return nullptr;
    }
    if (!view) view = std::make_unique<calm::CalmView>();
    if (!shown_last) view->reset();
    shown_last = true;
    return view.get();
}

void calm_starts_afresh() {
    shown_last = false;
}

}  // namespace sdl
