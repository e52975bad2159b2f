// The written score of the intro's song, and its translation into the 13107-byte HSC-Tracker
// module the player reads. The notation is described at the top of assets/music.score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The module's envelope: 128 instrument records, the order list, ten patterns.
constexpr std::size_t hsc_instrument_record_bytes = 12;
constexpr std::size_t hsc_instrument_records = 128;
constexpr std::size_t hsc_order_list_bytes = 51;
constexpr std::size_t hsc_order_list_offset = hsc_instrument_records * hsc_instrument_record_bytes;
constexpr std::size_t hsc_patterns_offset = hsc_order_list_offset + hsc_order_list_bytes;
constexpr int hsc_rows = 64;
constexpr int hsc_channels = 9;
constexpr std::size_t hsc_pattern_bytes = hsc_rows * hsc_channels * 2;
constexpr int score_patterns = 10;
constexpr std::size_t score_module_bytes = hsc_patterns_offset + score_patterns * hsc_pattern_bytes;

constexpr std::uint8_t hsc_order_end = 0xFF;
constexpr std::uint8_t hsc_key_off = 0x7F;
constexpr int hsc_lowest_note = 1;    // C#0
constexpr int hsc_highest_note = 96;  // C-8

// Where a cell's bytes lie in a module.
constexpr std::size_t hsc_cell_offset(int pattern, int row, int channel) {
    return hsc_patterns_offset + static_cast<std::size_t>(pattern) * hsc_pattern_bytes +
           static_cast<std::size_t>(row * hsc_channels + channel) * 2;
}

struct ScoreError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, the first character of the offending token
    std::string reason;
};

struct CompiledScore {
    bool ok = false;
    std::vector<std::uint8_t> module;  // score_module_bytes when ok, empty otherwise
    ScoreError error;                  // meaningful when !ok
};

// Translates a whole score; stops at the first fault.
CompiledScore compile_score(std::string_view score_text);

// The note byte the player gets for a note name such as "C-4" or "F#2" (C-4 is middle C,
// note byte = MIDI number - 12); -1 when the text is not a note name. Range is not checked.
int note_byte_from_name(std::string_view name);
