// A backend reaching into the program it runs: the include check must refuse it.
// clang-format off
#include "platform/picture/frame_mailbox.h"
#include "base/program_info.h"
#include "app/any_header.h"
