// The PC that the show believes it runs on.
//
// The portable code (app/, show/, effects/, video/, assets/) sees the machine only through this
// header, the way the DOS program saw its hardware: a video BIOS call, a few VGA ports, video
// memory, the console keyboard, the heap and the music player's three commands. (base/, the
// room under all others, sees it too, for the palette and frame types.) Three backends
// implement it: platform/sdl (a desktop window and real FM music), platform/web (a web page,
// compiled to WebAssembly) and platform/headless (virtual time, everything recorded, for tests
// and the capture tool). Each keeps its own names in a namespace named for its folder (sdl, web,
// headless); this header and the pieces the backends share (platform/*.h) are global.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// --- The program -------------------------------------------------------------------------------
// Where the console lines of the program (the card's report and the credits) go: to standard
// output as the intro prints them, or nowhere, for a tool whose own output is elsewhere. Error
// messages go to standard error either way.
enum class Console { shown, quiet };

// The program's whole life (app/lifecycle.cpp), as each backend's main starts it. Returns the
// exit status: 0 when the show ran to its end (or no card was found), 1 when the display could
// not be opened or the show could not start.
int intro_main(Console console = Console::shown);

// --- Video BIOS, interrupt 10h function 00h -----------------------------------------------------
constexpr std::uint8_t video_mode_text = 0x03;
constexpr std::uint8_t video_mode_13h = 0x13;

// Sets the video mode and clears the screen. Called by intro_main only. Returns false when the mode
// cannot be set at all (no display to open); the BIOS never failed, a desktop can.
bool video_bios_set_mode(std::uint8_t mode);

// --- VGA ports -----------------------------------------------------------------------------------
// 0x3C8  DAC write index: the entry that the next three data writes fill.
// 0x3C9  DAC data: red, green, blue in turn, 6 bits each; after blue the index advances by one.
// 0x3DA  input status 1: bit 3 is 1 while a vertical retrace is in progress.
constexpr std::uint16_t port_dac_write_index = 0x3C8;
constexpr std::uint16_t port_dac_data = 0x3C9;
constexpr std::uint16_t port_input_status_1 = 0x3DA;
constexpr std::uint8_t input_status_vertical_retrace = 0x08;

// The DAC's 256 entries as the data port fills them.
using DacEntry = std::array<std::uint8_t, 3>;  // red, green, blue, 0..63 each
using DacPalette = std::array<DacEntry, 256>;

// 6-bit DAC intensity to the 8-bit value a modern display shows: the two high bits repeat in
// the low ones, so 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t widen_dac_value(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

void port_write(std::uint16_t port, std::uint8_t value);
// A read that would only spin (the same answer as the previous read, with no retrace edge in
// between) first waits for the next edge: the desktop and the page sleep until it, the headless
// machine moves its virtual time to it. Waiting for a retrace costs no processor time.
std::uint8_t port_read(std::uint16_t port);

// --- Video memory at A000:0000 in mode 13h ------------------------------------------------------
// 320 x 200 pixels, one byte each (a palette index), row by row from the top left.
constexpr int mode_13h_width = 320;
constexpr int mode_13h_height = 200;
constexpr std::size_t video_memory_bytes = std::size_t{mode_13h_width} * mode_13h_height;
extern std::uint8_t video_memory[video_memory_bytes];

// A VGA scans video memory by itself; a modern display has to be told when a whole frame lies
// there. Called once after each complete copy into video memory: the display takes the 64000
// bytes together with the DAC as it stands at this moment, and shows exactly that pair.
void display_frame_complete();

// --- DOS console keyboard -----------------------------------------------------------------------
// The BIOS buffer holds 15 key strokes and drops the rest. A read gives the stroke's character;
// for an extended key it gives 0 and the next read gives the PC scan code.
bool console_key_available();     // never waits
std::uint8_t console_read_key();  // no echo; only called when a key is available

// PC keyboard scan codes (set 1, as the BIOS reports them): the second byte of an extended
// key's stroke, and the scan code that an ordinary key's stroke carries beside its character.
namespace scan_code {
constexpr std::uint8_t escape = 0x01;
constexpr std::uint8_t backspace = 0x0E;
constexpr std::uint8_t tab = 0x0F;
constexpr std::uint8_t enter = 0x1C;
constexpr std::uint8_t space = 0x39;
constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr std::uint8_t f10 = 0x44;
constexpr std::uint8_t f11 = 0x85;
constexpr std::uint8_t f12 = 0x86;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t insert = 0x52;
constexpr std::uint8_t del = 0x53;

// F1..F12 by number.
constexpr std::uint8_t function_key(int n) {
    return n <= 10 ? static_cast<std::uint8_t>(f1 + n - 1)
                   : static_cast<std::uint8_t>(f11 + n - 11);
}
}  // namespace scan_code

// A key stroke as the BIOS stores it: the character (0 for an extended key) and the scan code.
struct KeyStroke {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool operator==(const KeyStroke&) const = default;
};

// The strokes of the keys that the show and the backends name.
namespace key_stroke {
constexpr KeyStroke escape{27, scan_code::escape};
constexpr KeyStroke enter{13, scan_code::enter};
constexpr KeyStroke space{32, scan_code::space};
constexpr KeyStroke tab{9, scan_code::tab};
constexpr KeyStroke backspace{8, scan_code::backspace};
// An extended key (a function key, an arrow): no character, only its scan code.
constexpr KeyStroke extended(std::uint8_t scan) {
    return KeyStroke{0, scan};
}
}  // namespace key_stroke

// --- DOS heap ------------------------------------------------------------------------------------
void* dos_alloc(std::size_t bytes);  // nullptr when the memory is not there
void dos_free(void* block);

// --- The HSC music player ------------------------------------------------------------------------
// detect (command 4): true when a card was found; the player keeps it for playback.
bool music_player_detect();
// start (command 0): plays the module from order position 0, over and over, on its own timer,
// until stop. The module stays in place and unchanged until then.
void music_player_start(const std::uint8_t* module, std::size_t bytes);
// stop (command 2): the card falls silent.
void music_player_stop();

// --- Moments (no DOS counterpart: a backend moves the show to another moment) -------------------

// Where the show stands, as frame counts: the main show's frames presented so far (in the hidden
// show, those before it opened; its phase and effect slot follow from the count), and whether the
// hidden show is open, with the frames of this visit presented so far. The frame drawn next is the
// one at this place. A moment's text form and its arithmetic are platform/show_moment.h's.
struct ShowPlace {
    std::uint32_t main_frames = 0;
    bool in_hidden_show = false;
    std::uint32_t hidden_frames = 0;
    bool operator==(const ShowPlace&) const = default;
};

// The main show draws each effect slot for this many frames, then the next one.
constexpr std::uint32_t main_show_frames_per_effect = 1024;

// Asked by the show between two frames, before it draws the next: true, with `place` set, when
// the backend wants it at another place (once for each seek; a backend that never seeks answers
// false). A seek is no key: the keyboard buffer keeps what it holds.
bool show_seek_requested(ShowPlace& place);
// Told by the show before each presentation: the place of the frame it presents now, so that a
// backend can follow the moment (its title, the next seek's start).
void show_place_presenting(const ShowPlace& place);
