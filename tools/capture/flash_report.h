// The text of --flashes: one line for each second of the recording with the worst field's
// flashes, general and red, and a summary of the seconds that fail or come within a flash.
#pragma once

#include <string>
#include <vector>

#include "platform/picture/flash_analysis.h"

std::string flash_report(const std::vector<flashes::SecondOfFlashes>& seconds);
