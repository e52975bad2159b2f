// The show reaching up into the program that runs it: the include check must refuse it.
// clang-format off
#include "video/frame.h"
#include "app/any_header.h"
