// The shared room reaching up into a room that uses it: the include check must refuse it.
// clang-format off
#include "base/output_file.h"
#include "platform/pc.h"
#include "video/frame.h"
