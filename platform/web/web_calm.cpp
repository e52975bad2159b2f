// Calm on the page: while it is on, every frame presented goes through the calm view
// (platform/picture/calm_view.h), the same code the desktop and the capture tool run, and the
// page draws the true-colour picture it gives instead of the frame's indices and palette.
#include "platform/web/web_calm.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>

#include "platform/digests.h"
#include "platform/picture/calm_view.h"
#include "platform/web/web_pc.h"

namespace {

bool calm_on = false;
calm::CalmView calm_view;
std::array<std::uint8_t, calm::picture_bytes> calm_picture;

// Digests of the most recent calm pictures, by frame number, for the tests; 0 for a frame
// shown without calm.
std::array<std::uint64_t, web::digests_kept> recent_digests;

}  // namespace

namespace web {

const std::uint8_t* calm_picture_of(const std::uint8_t* indices, const DacPalette& palette,
                                    std::uint32_t frame_number) {
    std::uint64_t& digest = recent_digests[frame_number % web::digests_kept];
    digest = 0;
    if (!calm_on) return nullptr;
    calm_view.show(indices, palette, calm_picture.data());
    digest = digest_bytes(digest_start, calm_picture.data(), calm_picture.size());
    return calm_picture.data();
}

void calm_starts_afresh() {
    calm_view.reset();
}

}  // namespace web

extern "C" {

// Calm on (1) or off (0), from the next frame presented. Turned on, calm starts afresh: its
// first frame is shown as it is, as on the desktop.
EMSCRIPTEN_KEEPALIVE void web_set_calm(int on) {
    if (on != 0 && !calm_on) web::calm_starts_afresh();
    calm_on = on != 0;
}

// The digest of the calm picture of frame `number` as 16 hex digits; empty where that frame
// was shown without calm or its own digest is not kept.
EMSCRIPTEN_KEEPALIVE const char* web_calm_digest(std::uint32_t number) {
    static std::string text;
    const std::uint64_t digest = recent_digests[number % web::digests_kept];
    text = *web_frame_digest(number) != '\0' && digest != 0 ? digest_hex(digest) : std::string();
    return text.c_str();
}
}
