// The lowest portable room reaching up into each room above it: the include check must refuse
// every one, in this order, and let the includes of its own room and platform/pc.h pass.
// clang-format off
#include "assets/assets.h"
#include "platform/pc.h"
#include "video/frame.h"
#include "effects/effects.h"
#include "show/show.h"
#include "app/any_header.h"
