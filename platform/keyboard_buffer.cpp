/*
 * Strokes queue in a ring from head_, the oldest, and leave one byte per read.
 */
#include "platform/keyboard_buffer.h"

bool KeyboardBuffer::push(KeyStroke stroke) {
    if (count_ == capacity) return false;
    strokes_[(head_ + count_) % capacity] = stroke;
    ++count_;
    return true;
}

bool KeyboardBuffer::available() const {
    return escape_latched_ || scan_pending_ || count_ > 0;
}

std::uint8_t KeyboardBuffer::read() {
    // The owed scan code goes out before the latched Escape, so a 0 is always followed by its own
    // scan code.
    if (scan_pending_) {
        scan_pending_ = false;
        return pending_scan_;
    }
    if (escape_latched_) return key_stroke::escape.ascii;
    if (count_ == 0) return 0;
    const KeyStroke stroke = strokes_[head_];
    head_ = (head_ + 1) % capacity;
    --count_;
    if (stroke.ascii == 0) {
        scan_pending_ = true;
        pending_scan_ = stroke.scan;
    }
    return stroke.ascii;
}
