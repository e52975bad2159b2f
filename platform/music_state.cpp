/*
 * Joins the player's snapshot and the card's raw bytes into one block and takes it apart again,
 * the card's fixed size at the end marking the border.
 */
#include "platform/music_state.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

// The card's state is its filter's numbers, nothing that points anywhere.
static_assert(std::is_trivially_copyable_v<CardSound>);

std::vector<std::uint8_t> save_music_state(const HscMusic& music, const CardSound& card) {
    std::vector<std::uint8_t> bytes = music.snapshot();
    // Without the card's bytes the result stays empty, which restore_music_state refuses as too
    // short.
    if (bytes.empty()) return bytes;
    const auto* card_bytes = reinterpret_cast<const std::uint8_t*>(&card);
    bytes.insert(bytes.end(), card_bytes, card_bytes + sizeof card);
    return bytes;
}

bool restore_music_state(HscMusic& music, CardSound& card, const std::uint8_t* bytes,
                         std::size_t size) {
    // The size test comes first because the unsigned subtraction would wrap; the card is written
    // only once the music has accepted its part.
    if (size < sizeof card || !music.restore(bytes, size - sizeof card)) return false;
    std::memcpy(static_cast<void*>(&card), bytes + size - sizeof card, sizeof card);
    return true;
}

void skip_music(HscMusic& music, CardSound& card, std::uint64_t frames) {
    std::array<std::int16_t, 2048 * HscMusic::channels> block;
    while (frames > 0) {
        // 5000 frames go as 2048, 2048 and 904.
        const auto now = static_cast<std::size_t>(std::min<std::uint64_t>(frames, 2048));
        music.render(block.data(), now);
        card.follow(block.data(), now);
        frames -= now;
    }
}
