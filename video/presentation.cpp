#include "video/presentation.h"

#include <cstring>

#include "assets/assets.h"
#include "platform/pc.h"
#include "video/frame.h"

std::uint8_t* back_buffer = nullptr;
std::uint8_t* const screen = video_memory;

static_assert(sizeof background_picture == frame_bytes);
static_assert(video_memory_bytes == frame_bytes);

void clear_to_background() {
    std::memcpy(back_buffer, background_picture, frame_bytes);
}

void wait_vertical_retrace() {
    while (!(port_read(port_input_status_1) & input_status_vertical_retrace)) {
    }
    while (port_read(port_input_status_1) & input_status_vertical_retrace) {
    }
}

void present_frame() {
    std::memcpy(screen, back_buffer, frame_bytes);
    // The display takes this frame with the DAC as it stands now and shows the pair whole. On
    // the VGA, the band written for this frame went into the DAC while the previous frame was
    // still being scanned out, so the rest of that frame showed the new colours; here every
    // frame keeps the one palette that was written for it.
    display_frame_complete();
}
