// The effects reaching up into the show that schedules them and the program above it: the
// include check must refuse both, in this order, and let the rooms below pass.
// clang-format off
#include "effects/sine_cosine.h"
#include "video/frame.h"
#include "assets/assets.h"
#include "show/show.h"
#include "app/any_header.h"
