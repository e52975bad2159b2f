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
    // The show rewrites the palette band only between frames, never while one is on its way to
    // the screen, so this frame and the DAC as it stands now belong together.
    display_frame_complete();
}
