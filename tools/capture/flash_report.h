// The text of --flashes: one line for each second of the recording with the worst field's
// flashes, general and red, and a summary of the seconds that fail or come within a flash: by
// WCAG's threshold (more than three flashes over more than a quarter of a field), or for calm,
// by calm's (more than two over more than a sixth; calm_counting_rule).
#pragma once

#include <string>
#include <vector>

#include "platform/picture/flash_analysis.h"

std::string flash_report(const std::vector<flashes::SecondOfFlashes>& seconds, bool calm = false);

// How calm is measured: more than a sixth of a field changing together.
constexpr flashes::CountingRule calm_counting_rule{.field_share_divisor = 6};
// More than this many flashes in a second of what calm shows fail calm's promise.
constexpr int calm_most_flashes = 2;
