// A tool reaching into another tool's folder, and out of its own by a path: the include check
// must refuse it.
// clang-format off
#include "tools/generators/stroke_font.h"
#include "tools/common/png_file.h"
#include "platform/headless/headless.h"
#include "app/any_header.h"
#include "tools/capture/options.h"
#include "../capture/capture.h"
