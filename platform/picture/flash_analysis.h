// Flashes in a run of frames, measured by the general and red flash thresholds of WCAG 2.3.1:
// how many flashes any one second holds in any 10-degree field of view, counting a flash only
// where more than a quarter of the field changes together. docs/flashes.md says how each
// definition is applied to the 320 x 200 frames.
//
// A frame is its 64000 palette indices with the DAC as it stood when the frame was shown, each
// entry seen as the sRGB colour the picture shows (the 6-bit value widened to 8 bits); or the
// 64000 sRGB colours of a true-colour picture, such as calm shows (calm_view.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc.h"
#include "platform/picture/light_swings.h"

namespace flashes {

// The 10-degree field: a third of the 4:3 screen's width and height, 107 x 67 frame pixels.
constexpr int field_width = 107;
constexpr int field_height = 67;
constexpr int field_pixels = field_width * field_height;

// Pixels change together when their transitions, in one direction, fall within this many
// consecutive frames (29 ms): a pixel that crosses a threshold a frame after its neighbours
// still changes with them.
constexpr int frames_together = 2;

// How flashes are counted: WCAG's quarter of a field and the two frames above by default;
// calm is held to more than a sixth of a field, and can be measured with three frames too.
struct CountingRule {
    int field_share_divisor = 4;  // a field changes where more than 1/divisor of it does
    int frames_together = flashes::frames_together;
};

// A flash count that reaches this is shown as this: a field's last 16 transitions are kept.
constexpr int most_flashes_counted = 8;

// One kind of flash in a stretch of frames: `flashes`, the most flashes of any field in any
// one-second window; `area`, the most pixels of one field that made one transition together.
struct FieldFlashes {
    int flashes = 0;
    int area = 0;
    bool operator==(const FieldFlashes&) const = default;
};

// WCAG's threshold: more than three flashes of a field fails.
constexpr bool fails(const FieldFlashes& field) {
    return field.flashes > 3;
}

struct SecondOfFlashes {
    std::uint32_t second = 0;       // whole seconds from the first frame
    std::uint32_t first_frame = 0;  // the frames shown in this second
    std::uint32_t frame_count = 0;
    FieldFlashes general;
    FieldFlashes red;
};

// One kind of transition, followed in every pixel and every field.
struct TransitionTracker {
    struct Field {
        std::int8_t direction = 0;  // of its last transition
        // Where more than a quarter of it began to change that way: the pixels that went that
        // way then are the ones that may swing back.
        std::int32_t anchor = 0;
        bool changing = false;  // more than a quarter changed that way in the last frame
        std::uint8_t newest = 0;
        std::array<std::int32_t, most_flashes_counted * 2> frames{};  // its last transitions
    };
    struct Turn {
        std::int32_t pixel;
        std::int32_t previous_frame;  // the pixel's transition before this one
    };
    CountingRule rule;
    std::vector<PixelSwing> pixels;
    std::vector<Field> fields;  // one for each field position weighed
    // The pixels that went up and down in each of the last rule.frames_together frames, newest
    // first.
    std::deque<std::array<std::vector<Turn>, 2>> recent;
};

// Feed frames in order; after finish(), seconds() holds one entry for each second of the clip
// (the last one may be partial). A second's flashes are those of the worst window that ends in
// it, so the first second counts those since the clip began.
class Analyser {
  public:
    explicit Analyser(CountingRule rule = {});
    void add_frame(const std::uint8_t* pixels, const DacPalette& palette);
    // A true-colour frame: 64000 pixels of four bytes, red, green, blue and a fourth unused.
    void add_colour_frame(const std::uint8_t* colours);
    void finish();
    const std::vector<SecondOfFlashes>& seconds() const { return seconds_; }

  private:
    template <typename ChangedLight>
    void add_lights(ChangedLight changed_light);
    void close_second();

    TransitionTracker general_, red_;
    std::vector<std::uint8_t> last_pixels_;
    DacPalette last_palette_{};
    std::vector<std::uint32_t> last_colours_;
    std::uint32_t frames_ = 0;
    SecondOfFlashes current_;
    std::vector<SecondOfFlashes> seconds_;
};

// The frame that begins second `second` of the clip: the first frame shown at or after it.
std::uint32_t first_frame_of_second(std::uint32_t second);

}  // namespace flashes
