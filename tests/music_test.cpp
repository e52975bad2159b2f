// The song: the compiled module's envelope, the score compiler's faults, and one whole pass
// played through the intro's own player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/hsc_music.h"
#include "run_tool.h"
#include "tools/asset_compilers/music_score.h"

namespace {

// Length of the song's order list. The list has room for 51 positions, and the unused ones, 27 to
// 50, hold FF.
constexpr int song_positions = 27;

bool all_zero(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

// Walks the module's fixed layout: 128 instrument records of 12 bytes fill 0 to 1535, the 51 order
// bytes follow at 1536, and patterns of 1152 bytes (64 rows, 9 channels, 2 bytes a cell) start at
// 1587. Ten patterns therefore end at 13107.
TEST(MusicModule, EnvelopeHoldsNineInstrumentsTheOrderListAndTenPatterns) {
    const std::uint8_t* module = compiled_music_module;
    for (int record = 0; record < 128; ++record) {
        const bool empty = all_zero(module + record * 12, 12);
        // Checks both ways at once: records 0 to 8 must hold something, and records 9 to 127 must
        // be all zero.
        EXPECT_EQ(empty, record >= 9) << "instrument record " << record;
    }
    const std::vector<std::uint8_t> expected_order = {0, 1, 2, 2, 3, 3, 4, 5, 4, 5, 6, 7, 7, 8,
                                                      8, 3, 3, 4, 5, 3, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<std::uint8_t> order(module + 1536, module + 1536 + song_positions);
    EXPECT_EQ(order, expected_order);
    for (int position = song_positions; position < 51; ++position) {
        EXPECT_EQ(module[1536 + position], 0xFF) << "order position " << position;
    }
    for (int pattern = 0; pattern < 10; ++pattern) {
        EXPECT_FALSE(all_zero(module + 1587 + pattern * 1152, 1152)) << "pattern " << pattern;
    }
}

// ---- the score compiler ------------------------------------------------------------------

// A smallest valid score: nine instruments, a one-position order list, ten empty patterns.
std::vector<std::string> minimal_score() {
    // The line layout matters, because row_line and the fault table count on it: indices 0 to 35
    // are nine instruments of four lines, 36 is the order list, and from 37 on each pattern takes
    // a heading and 64 rows, 687 lines in all.
    std::vector<std::string> lines;
    const char* names[] = {"bass", "lead", "arp", "pad1", "pad2", "pad3", "kick", "snare", "hat"};
    for (const char* name : names) {
        lines.push_back(std::string("instrument ") + name);
        lines.push_back("    modulator 20=21 40=54 60=F6 80=87 E0=01");
        lines.push_back("    carrier   20=21 40=00 60=F4 80=35 E0=00");
        lines.push_back("    channel   C0=0A fine=3");
    }
    // Two positions, patterns 0 and 1, which is why the compiled module has 0 and 1 at 1536 and
    // 1537 and FF after them. The other eight patterns are present but not in the order.
    lines.push_back("order 0 1");
    for (int pattern = 0; pattern < 10; ++pattern) {
        lines.push_back("pattern " + std::to_string(pattern));
        for (int row = 0; row < 64; ++row) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d", row);
            std::string line = text;
            for (int channel = 0; channel < 9; ++channel) line += "  ... ..";
            lines.push_back(line);
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Line index (0-based) of row `row` of pattern `pattern` in the minimal score.
std::size_t row_line(int pattern, int row) {
    // Skips the instruments, the order line, the earlier patterns of 65 lines and this pattern's
    // own heading: row 10 of pattern 3 is 36 + 1 + 195 + 1 + 10 = 243. The compiler counts lines
    // from 1, so the expected line of a row is this plus 1, and that of the heading of a pattern
    // is row_line(pattern, 0) unchanged.
    return 9 * 4 + 1 + pattern * 65 + 1 + row;
}

// The row text with channel `channel`'s cell replaced.
std::string with_cell(const std::string& row_text, int channel, const std::string& cell) {
    // Keeps the two digits of the row number and writes the other eight cells as empty, so a
    // second call on the same row discards the cell set by the first.
    std::string text = row_text.substr(0, 2);
    for (int c = 0; c < 9; ++c) text += "  " + (c == channel ? cell : std::string("... .."));
    return text;
}

TEST(MusicScore, MinimalScoreBecomesTheModuleItDescribes) {
    std::vector<std::string> lines = minimal_score();
    lines[row_line(3, 10)] = with_cell(lines[row_line(3, 10)], 4, "A-4 F1");
    lines[row_line(3, 11)] = with_cell(lines[row_line(3, 11)], 8, "===  ..");
    lines[row_line(9, 63)] = with_cell(lines[row_line(9, 63)], 0, "@snare ..");
    const CompiledScore compiled = compile_score(joined(lines));
    ASSERT_TRUE(compiled.ok) << compiled.error.line << ":" << compiled.error.column << " "
                             << compiled.error.reason;
    // A cell is two bytes, the note and then the effect. The byte 7F is what `===` becomes, and 80
    // marks a cell whose second byte is an instrument number counted from 0.
    const auto& m = compiled.module;
    ASSERT_EQ(m.size(), 13107u);
    // Record bytes: carrier first in each register pair; level 0x54 is stored with KSL bit 7
    // flipped, so the chip's fix-up gives 0x54 back; fine 3 sits in the high nibble.
    const std::vector<std::uint8_t> record(m.begin(), m.begin() + 12);
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0x21, 0x21, 0x00, 0xD4, 0xF4, 0xF6, 0x35, 0x87,
                                                 0x0A, 0x00, 0x01, 0x30}));
    EXPECT_EQ(m[1536], 0);
    EXPECT_EQ(m[1537], 1);
    EXPECT_EQ(m[1538], 0xFF);
    EXPECT_EQ(m[hsc_cell_offset(3, 10, 4)], 57);  // concert A4 is note byte 57
    EXPECT_EQ(m[hsc_cell_offset(3, 10, 4) + 1], 0xF1);
    EXPECT_EQ(m[hsc_cell_offset(3, 11, 8)], 0x7F);
    EXPECT_EQ(m[hsc_cell_offset(9, 63, 0)], 0x80);
    EXPECT_EQ(m[hsc_cell_offset(9, 63, 0) + 1], 7);  // snare is the eighth instrument
}

// The byte is twelve times the octave plus the semitone: A-4 gives 48 + 9 = 57 and B-7 gives 84 +
// 11 = 95. By the same sum C-0 would be 0, which the channel tests below use for no note, and the
// score compiler refuses it. Names of the wrong form give -1.
TEST(MusicScore, NoteNamesFollowConcertPitch) {
    EXPECT_EQ(note_byte_from_name("C#0"), 1);
    EXPECT_EQ(note_byte_from_name("C-4"), 48);
    EXPECT_EQ(note_byte_from_name("A-4"), 57);
    EXPECT_EQ(note_byte_from_name("B-7"), 95);
    EXPECT_EQ(note_byte_from_name("C-8"), 96);
    EXPECT_EQ(note_byte_from_name("Cb4"), -1);
    EXPECT_EQ(note_byte_from_name("A4"), -1);
}

// One way to spoil the minimal score and the report it must produce. The edit is a plain function
// pointer, so the lambdas in the table cannot capture anything and find their place through
// row_line.
struct BrokenScore {
    const char* what;
    void (*edit)(std::vector<std::string>&);
    int line;  // expected, 1-based; 0 means the line after the last
    int column;
    const char* reason;  // a part of the expected message
};

// Columns count from 1. After the two row digits a cell takes eight characters, so the note of
// channel c starts at column 5 + 8c and its effect at 9 + 8c: 21 for the note of channel 2, 17 for
// the effect of channel 1, 69 for the note of channel 8.
const BrokenScore broken_scores[] = {
    {"unknown instrument",
     [](auto& l) { l[row_line(2, 5)] = with_cell(l[row_line(2, 5)], 2, "@organ .."); },
     int(row_line(2, 5)) + 1, 21, "unknown instrument 'organ'"},
    {"note below the range",
     [](auto& l) { l[row_line(0, 0)] = with_cell(l[row_line(0, 0)], 0, "C-0 .."); },
     int(row_line(0, 0)) + 1, 5, "note C-0 out of range"},
    {"note above the range",
     [](auto& l) { l[row_line(0, 1)] = with_cell(l[row_line(0, 1)], 8, "C#8 .."); },
     int(row_line(0, 1)) + 1, 69, "note C#8 out of range"},
    {"pattern longer than 64 rows",
     [](auto& l) { l.insert(l.begin() + row_line(4, 63) + 1, with_cell("64", 0, "... ..")); },
     int(row_line(4, 63)) + 2, 1, "pattern longer than 64 rows"},
    {"pattern shorter than 64 rows", [](auto& l) { l.erase(l.begin() + row_line(9, 63)); },
     int(row_line(9, 0)), 1, "pattern 9 has 63 rows, needs 64"},
    {"more than 9 channels", [](auto& l) { l[row_line(1, 7)] += "  A-4 .."; },
     int(row_line(1, 7)) + 1, 77, "more than 9 channels"},
    {"fewer than 9 channels", [](auto& l) { l[row_line(1, 7)].resize(2 + 8 * 8); },
     int(row_line(1, 7)) + 1, 65, "row has 8 channels, needs 9"},
    {"module size off: an eleventh pattern",
     [](auto& l) {
         l.push_back("pattern 10");
         for (int r = 0; r < 64; ++r) l.push_back(l[row_line(0, r)]);
     },
     int(row_line(9, 63)) + 2, 1, "module size off: 11 patterns make 14259 bytes"},
    {"module size off: nine patterns",
     [](auto& l) { l.erase(l.begin() + row_line(9, 0) - 1, l.end()); }, 0, 1,
     "module size off: 9 patterns make 11955 bytes"},
    {"bad note name",
     [](auto& l) { l[row_line(0, 2)] = with_cell(l[row_line(0, 2)], 1, "H-4 .."); },
     int(row_line(0, 2)) + 1, 13, "bad note 'H-4'"},
    {"bad effect", [](auto& l) { l[row_line(0, 2)] = with_cell(l[row_line(0, 2)], 1, "A-4 G1"); },
     int(row_line(0, 2)) + 1, 17, "bad effect 'G1'"},
    {"a note without its effect", [](auto& l) { l[row_line(0, 3)].resize(2 + 8 * 8 + 5); },
     int(row_line(0, 3)) + 1, 69, "lacks the effect"},
    {"rows out of sequence", [](auto& l) { l[row_line(6, 12)].replace(0, 2, "13"); },
     int(row_line(6, 12)) + 1, 1, "row 13 where row 12 was due"},
    {"patterns out of sequence", [](auto& l) { l[row_line(5, 0) - 1] = "pattern 6"; },
     int(row_line(5, 0)), 9, "pattern 6 where pattern 5 was due"},
    {"order names a missing pattern", [](auto& l) { l[36] = "order 0 1 12"; }, 37, 11,
     "order position 2 names '12'"},
    {"order list longer than 51 positions",
     [](auto& l) {
         // The word takes 5 characters and each entry 2, so 51 entries end at column 107; the 52nd
         // zero, the first one too many, stands at column 109.
         l[36] = "order";
         for (int i = 0; i < 52; ++i) l[36] += " 0";
     },
     37, 1 + 5 + 51 * 2 + 1, "order list longer than 51 positions"},
    {"a tenth instrument",
     [](auto& l) {
         std::vector<std::string> organ(l.begin(), l.begin() + 4);
         organ[0] = "instrument organ";
         l.insert(l.begin() + 36, organ.begin(), organ.end());
     },
     37, 1, "more than 9 instruments"},
    {"eight instruments", [](auto& l) { l.erase(l.begin() + 32, l.begin() + 36); }, 0, 1,
     "the score has 8 instruments, needs 9"},
    {"an instrument without carrier", [](auto& l) { l.erase(l.begin() + 6); }, 5, 1,
     "instrument 'lead' has no carrier line"},
    {"an OPL3 waveform", [](auto& l) { l[1] = "    modulator 20=21 40=14 60=F6 80=87 E0=04"; }, 2,
     39, "waveform 4 needs an OPL3"},
    {"a register value of one digit",
     [](auto& l) { l[2] = "    carrier 20=1 40=00 60=F4 80=35 E0=00"; }, 3, 16, "bad value '1'"},
    {"a missing register", [](auto& l) { l[2] = "    carrier 20=21 40=00 60=F4 E0=00"; }, 3, 5,
     "operator lacks register 80"},
    {"a fine tune with a sign", [](auto& l) { l[3] = "    channel   C0=0A fine=-1"; }, 4, 26,
     "bad value '-1'"},
    {"a register value with a sign", [](auto& l) { l[3] = "    channel   C0=-1 fine=3"; }, 4, 18,
     "bad value '-1'"},
    {"an effect with a sign",
     [](auto& l) { l[row_line(0, 2)] = with_cell(l[row_line(0, 2)], 1, "A-4 -1"); },
     int(row_line(0, 2)) + 1, 17, "bad effect '-1'"},
    {"an order position with a sign", [](auto& l) { l[36] = "order 0 -1"; }, 37, 9,
     "order position 1 names '-1'"},
    {"a stray line between blocks", [](auto& l) { l.insert(l.begin() + 36, "tempo 125"); }, 37, 1,
     "found 'tempo'"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenScore. Without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenScore& broken, std::ostream* out) {
    *out << broken.what;
}

class MusicScoreFault : public testing::TestWithParam<BrokenScore> {};

// Applies one edit to a fresh score and expects a failed compilation with an empty module, the
// exact line and column, and the expected words somewhere in the reason.
TEST_P(MusicScoreFault, IsReportedWithLineColumnAndReason) {
    const BrokenScore& broken = GetParam();
    std::vector<std::string> lines = minimal_score();
    broken.edit(lines);
    const CompiledScore compiled = compile_score(joined(lines));
    ASSERT_FALSE(compiled.ok);
    EXPECT_TRUE(compiled.module.empty());
    const int line = broken.line ? broken.line : static_cast<int>(lines.size()) + 1;
    EXPECT_EQ(compiled.error.line, line) << compiled.error.reason;
    EXPECT_EQ(compiled.error.column, broken.column) << compiled.error.reason;
    EXPECT_NE(compiled.error.reason.find(broken.reason), std::string::npos)
        << compiled.error.reason;
}

INSTANTIATE_TEST_SUITE_P(Table, MusicScoreFault, testing::ValuesIn(broken_scores),
                         [](const auto& test) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique, so "bad effect" becomes
                             // "bad_effect". Two descriptions that differ in punctuation alone
                             // would collide.
                             std::string name = test.param.what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Runs the real compiler program twice in one scratch directory. Listing the directory after each
// run also shows that no temporary file stays behind.
TEST(MusicCompiler, WritesTheModuleWholeOrNothingAtAll) {
    const std::filesystem::path dir = make_scratch_directory();
    const auto score = dir / "song.score";
    const auto out = dir / "song.bin";

    // A broken score over a module of an earlier run: the stale module goes too.
    std::vector<std::string> lines = minimal_score();
    // Channel 3 of this row puts the bad note at column 5 + 3 * 8 = 29, the column in the expected
    // message.
    lines[row_line(7, 40)] = with_cell(lines[row_line(7, 40)], 3, "Z-9 ..");
    // The streams are temporaries, closed at the end of their statements, so both files are
    // complete on disk before the compiler starts.
    std::ofstream(score) << joined(lines);
    std::ofstream(out) << "stale";
    const ToolRun broken = run_program(COMPILE_MUSIC_PATH, {score.string(), out.string()});
    EXPECT_EQ(broken.exit_status, 1);
    EXPECT_EQ(broken.error_text, score.string() + ":" + std::to_string(row_line(7, 40) + 1) +
                                     ":29: bad note 'Z-9': expected C-4, C#4 ... B-4, === or "
                                     "...\n");
    EXPECT_EQ(names_under(dir), std::vector<std::string>{"song.score"});

    std::ofstream(score, std::ios::trunc) << joined(minimal_score());
    const ToolRun compiled = run_program(COMPILE_MUSIC_PATH, {score.string(), out.string()});
    EXPECT_EQ(compiled.exit_status, 0) << compiled.error_text;
    EXPECT_EQ(std::filesystem::file_size(out), music_module_bytes);
    EXPECT_EQ(names_under(dir), (std::vector<std::string>{"song.bin", "song.score"}));
    std::filesystem::remove_all(dir);
}

// ---- one pass through the player ---------------------------------------------------------

// One whole pass, tick by tick: the left channel's samples (the right one is the same a sample
// later) and the sample at which each order position began.
struct Pass {
    std::vector<std::int16_t> left;
    // Offsets into `left`, one for each position in the order they were first reached; the end of
    // a section is the start of the next.
    std::vector<std::size_t> position_start;  // indexed by position
    // Stays false when the caller's stop ended the pass or the tick limit ran out.
    bool came_back_to_start = false;
};

// 51200 ticks, a bound that lets a song which does not return to its start end as a failed test
// and not as an endless loop.
constexpr std::uint64_t tick_limit = 50 * 64 * 16;

// Plays `module` until it comes back to position 0 or `stop` says enough.
template <typename Stop>
Pass play_pass(HscMusic& music, const std::uint8_t* module, Stop stop) {
    Pass pass;
    EXPECT_TRUE(music.load(module, music_module_bytes));
    std::vector<std::int16_t> stereo;
    int position = -1;
    for (std::uint64_t tick = 0; tick < tick_limit; ++tick) {
        // The length of a tick is the difference of two absolute sample numbers, so rounding does
        // not add up: after n ticks the total is hsc_tick_sample(n) less hsc_tick_sample(0).
        const std::uint64_t frames = hsc_tick_sample(tick + 1) - hsc_tick_sample(tick);
        stereo.resize(frames * HscMusic::channels);
        music.render(stereo.data(), frames);
        const int now = music.song_position();
        if (now != position) {
            // `position` starts at -1, so the first tick at position 0 is taken as the beginning;
            // a 0 counts as the return once a later position has been seen.
            if (now == 0 && position > 0) {
                pass.came_back_to_start = true;
                return pass;
            }
            // The player steps past a pattern on its last row, so a position begins at the
            // row after that: close enough to split the song into its sections.
            if (now == static_cast<int>(pass.position_start.size())) {
                pass.position_start.push_back(pass.left.size());
            }
            position = now;
        }
        for (std::size_t i = 0; i < stereo.size(); i += HscMusic::channels) {
            pass.left.push_back(stereo[i]);
        }
        if (stop(pass.left)) return pass;
    }
    return pass;
}

// Loudness relative to full scale: a steady value of 328 gives about -40. The small term keeps the
// logarithm finite, so silence comes out as -240. `count` must not be 0, or the mean is no number.
double rms_dbfs(const std::int16_t* samples, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return 20 * std::log10(std::sqrt(sum / static_cast<double>(count)) / 32768 + 1e-12);
}

TEST(MusicPass, PlaysEveryPositionAudiblyWithoutClippingThenStartsOver) {
    HscMusic music;
    const Pass pass = play_pass(music, compiled_music_module, [](const auto&) { return false; });
    ASSERT_TRUE(pass.came_back_to_start);
    // Positions 0..26, then the end mark's position, stepped through one by one.
    ASSERT_EQ(pass.position_start.size(), song_positions + 1u);
    // Reading position + 1 is in bounds for the last position because the end mark's position was
    // recorded too, giving 28 starts for 27 sections.
    for (int position = 0; position < song_positions; ++position) {
        const std::size_t begin = pass.position_start[position];
        const std::size_t end = pass.position_start[position + 1];
        EXPECT_GT(rms_dbfs(pass.left.data() + begin, end - begin), -40.0)
            << "order position " << position;
    }
    // The limits are strict, so a single sample at -32768, -32767 or 32767 counts as clipping.
    const auto [low, high] = std::minmax_element(pass.left.begin(), pass.left.end());
    EXPECT_GT(*low, -32767) << "clips";
    EXPECT_LT(*high, 32767) << "clips";

    // After the end mark: position 0 again, and it sounds as the first pass did.
    std::vector<std::int16_t> stereo(HscMusic::sample_rate_hz * HscMusic::channels);
    // Goes on with the same player for one second. The tick in which the return was noticed has
    // been dropped, so the two beginnings are not aligned to the sample; their loudness is
    // compared instead, within 3 dB.
    music.render(stereo.data(), HscMusic::sample_rate_hz);
    EXPECT_EQ(music.song_position(), 0);
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    EXPECT_NEAR(rms_dbfs(left.data(), left.size()),
                rms_dbfs(pass.left.data(), HscMusic::sample_rate_hz), 3.0);
}

// Works on a copy and clears the note bytes 1 to 127 of the other channels, which takes in 7F, the
// `===` byte. Bytes from 80 up stay, so a cell that selects an instrument keeps its mark and the
// number after it is still read as one. A `solo` of -1 matches no channel and clears all nine.
std::vector<std::uint8_t> module_with_only_channel(int solo) {
    std::vector<std::uint8_t> module(compiled_music_module,
                                     compiled_music_module + music_module_bytes);
    for (int pattern = 0; pattern < 10; ++pattern) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 9; ++channel) {
                std::uint8_t& note = module[hsc_cell_offset(pattern, row, channel)];
                if (channel != solo && note >= 1 && note <= 127) note = 0;
            }
        }
    }
    return module;
}

// Whether the module sounds above -40 dBFS at some point of its first pass.
bool sounds_during_pass(const std::vector<std::uint8_t>& module) {
    // One hundredth of full scale, 32768 / 100, rounded up. It is held against single samples, not
    // against an average as in rms_dbfs.
    constexpr int audible = 328;
    HscMusic music;
    bool sounded = false;
    play_pass(music, module.data(), [&](const std::vector<std::int16_t>& left) {
        // Looks at no more than the latest 2731 samples, so the work for a tick does not grow with
        // the pass. The minimum keeps the iterator from stepping before the beginning while fewer
        // have been played.
        const auto tick_samples = static_cast<long>(std::min<std::size_t>(left.size(), 2731));
        sounded = std::any_of(left.end() - tick_samples, left.end(),
                              [](std::int16_t s) { return std::abs(s) > audible; });
        // Returning true ends the pass at the first audible sample. The answer itself leaves
        // through `sounded`, since the Pass is thrown away.
        return sounded;
    });
    return sounded;
}

// The counterpart to the channel tests: the effects and instrument changes left in the module make
// no sound of their own, so what a solo channel plays comes from its own notes.
TEST(MusicChannels, WithEveryNoteTakenOutTheSongIsSilent) {
    EXPECT_FALSE(sounds_during_pass(module_with_only_channel(-1)));
}

// Each channel alone: a copy of the module with the notes of the other eight taken out (their
// effects stay, so the tempo is the song's) sounds at some point of the pass.
class MusicChannel : public testing::TestWithParam<int> {};

TEST_P(MusicChannel, SoundsOnItsOwnDuringThePass) {
    EXPECT_TRUE(sounds_during_pass(module_with_only_channel(GetParam())))
        << "channel " << GetParam() << " never sounds";
}

// The upper bound is exclusive, so the channels are 0 to 8.
INSTANTIATE_TEST_SUITE_P(AllNine, MusicChannel, testing::Range(0, 9));

}  // namespace
