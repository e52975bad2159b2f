#include "platform/sdl/show_seek.h"

#include "platform/pc.h"

namespace sdl {
namespace {
std::optional<ShowMoment> start_moment;
}  // namespace

void set_start_moment(const std::optional<ShowMoment>& moment) {
    start_moment = moment;
}

void run_seek_command(LauncherCommand) {}

std::string moment_for_title() {
    return {};
}

}  // namespace sdl

using namespace sdl;

bool show_seek_requested(ShowPlace&) {
    return false;
}
void show_place_presenting(const ShowPlace&) {}
