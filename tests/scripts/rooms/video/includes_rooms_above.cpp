// The video room reaching up into each room above it: the include check must refuse every one,
// in this order, and let the includes of its own room, the rooms below and base/ pass.
// clang-format off
#include "video/palette.h"
#include "assets/assets.h"
#include "base/program_info.h"
#include "effects/effects.h"
#include "show/show.h"
#include "app/any_header.h"
