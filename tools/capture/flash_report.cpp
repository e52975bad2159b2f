/*
 * Turns per-second flash counts into a plain-text table, with "#" heading and summary lines around
 * one row per second. flash_report walks the seconds once, formatting each row and feeding its
 * general and red halves to two separate tallies, whose summaries follow the last row. Both
 * tallies share one limit, and the finished text goes back to the caller.
 */
#include "tools/capture/flash_report.h"

#include <cstdio>

namespace {

// A field's area as a share of the field, to a tenth of a percent.
std::string field_share(int area) {
    char text[16];
    // 100.0 makes the division floating-point, and the width of 5 keeps the columns aligned: a
    // quarter of a field reads " 25.0%".
    std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * area / flashes::field_pixels);
    return text;
}

// A count exactly at the cap already gets the plus, as all counts from there on print alike.
std::string count_text(int flashes) {
    return flashes >= flashes::most_flashes_counted
               ? std::to_string(flashes::most_flashes_counted) + "+"
               : std::to_string(flashes);
}

struct Tally {
    // Must stay the first member: flash_report sets it by position in the braces.
    int most_allowed = 3;  // more flashes than this fail
    int failing = 0;
    int within_a_flash = 0;
    flashes::FieldFlashes most;  // the most flashes, and the largest area changing together
    std::uint32_t most_flashes_second = 0, largest_area_second = 0;

    void add(const flashes::FieldFlashes& field, std::uint32_t second) {
        // With a limit of 3, 4 flashes raise failing, 3 raise within_a_flash and 2 raise neither.
        if (field.flashes > most_allowed) ++failing;
        if (field.flashes == most_allowed) ++within_a_flash;
        // Strictly greater, so a tie keeps the earlier second; the area below peaks on its own,
        // perhaps in another second.
        if (field.flashes > most.flashes) {
            most.flashes = field.flashes;
            most_flashes_second = second;
        }
        if (field.area > most.area) {
            most.area = field.area;
            largest_area_second = second;
        }
    }

    std::string line(const char* kind) const {
        return std::string("# ") + kind + ": " + std::to_string(failing) +
               " seconds fail (more than " + std::to_string(most_allowed) + " flashes), " +
               std::to_string(within_a_flash) + " have " + std::to_string(most_allowed) +
               "; at most " + count_text(most.flashes) + " (second " +
               std::to_string(most_flashes_second) + "); at most" + field_share(most.area) +
               " of a field changing together (second " + std::to_string(largest_area_second) +
               ")\n";
    }
};

}  // namespace

std::string flash_report(const std::vector<flashes::SecondOfFlashes>& seconds, bool calm) {
    std::string text =
        std::string(calm ? "# Flashes of what calm shows, by WCAG 2.3.1 held to calm's threshold,\n"
                           "# in each second: the most flashes of any field (107 x 67 frame\n"
                           "# pixels) in any one-second window ending in it, a flash being more\n"
                           "# than a sixth of the field changing one way and back together; and\n"
                           "# the largest share of one field that changed one way together\n"
                         : "# Flashes by WCAG 2.3.1 in each second: the most flashes of any field "
                           "(107 x 67 frame\n"
                           "# pixels) in any one-second window ending in it, a flash being more "
                           "than a quarter of\n"
                           "# the field changing one way and back together; and the largest "
                           "share of one field\n"
                           "# that changed one way together\n") +
        "# second   frames         general   area  red   area\n";
    // calm must match the rule the seconds were counted by, since here it changes only the heading
    // and this limit.
    const int most_allowed = calm ? calm_most_flashes : 3;
    Tally general{most_allowed}, red{most_allowed};
    for (const flashes::SecondOfFlashes& s : seconds) {
        char line[96];
        // The frame range includes both ends: 70 frames from 140 print as 140-209.
        std::snprintf(line, sizeof line, "%8u   %6u-%-6u   %-7s %s  %-4s %s\n", s.second,
                      s.first_frame, s.first_frame + s.frame_count - 1,
                      count_text(s.general.flashes).c_str(), field_share(s.general.area).c_str(),
                      count_text(s.red.flashes).c_str(), field_share(s.red.area).c_str());
        text += line;
        general.add(s.general, s.second);
        red.add(s.red, s.second);
    }
    return text + general.line("general") + red.line("red");
}
