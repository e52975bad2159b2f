// A backend reaching into a tool above it: the include check must refuse it.
// clang-format off
#include "platform/headless/headless.h"
#include "tools/capture/options.h"
