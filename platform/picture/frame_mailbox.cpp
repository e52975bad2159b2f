/*
 * Passes frames between threads by swapping slot indices under a mutex, so the lock is never held
 * while pixels are copied.
 */
#include "platform/picture/frame_mailbox.h"

#include <cstring>
#include <utility>

namespace sdl {

void FrameMailbox::publish(const std::uint8_t* pixels, const DacPalette& palette,
                           calm::CalmView* calm) {
    PublishedFrame& slot = slots_[writing_];
    std::memcpy(slot.pixels.data(), pixels, slot.pixels.size());
    slot.palette = palette;
    slot.calm = calm != nullptr;
    if (calm) calm->show(pixels, palette, slot.calm_picture.data());
    slot.number = ++published_;
    const std::lock_guard lock(mutex_);
    // A frame still untaken in ready_ becomes the next slot written over.
    std::swap(writing_, ready_);
    ready_is_new_ = true;
}

const PublishedFrame* FrameMailbox::take_newest() {
    const std::lock_guard lock(mutex_);
    // A second swap would bring back the slot given up at the last take.
    if (!ready_is_new_) return nullptr;
    std::swap(reading_, ready_);
    ready_is_new_ = false;
    taken_any_ = true;
    return &slots_[reading_];
}

void FrameMailbox::reset() {
    const std::lock_guard lock(mutex_);
    // The slot indices stay as they are, since any order of three distinct ones serves.
    ready_is_new_ = false;
    taken_any_ = false;
    published_ = 0;
}

}  // namespace sdl
