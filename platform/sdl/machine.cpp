// The desktop PC: the VGA ports, the retrace clock, the keyboard, the heap, and the events and
// signals that end the program the way Escape does.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/pc.h"
#include "platform/retrace_clock.h"
#include "platform/sdl/sdl_pc.h"

std::uint8_t video_memory[video_memory_bytes];

namespace sdl_pc {
namespace {

using Clock = std::chrono::steady_clock;

VgaDac dac;
KeyboardBuffer key_buffer;
LaunchOptions options_given;
volatile std::sig_atomic_t break_signalled = 0;

// The retrace clock counts VGA dots from one fixed moment, so however the sleeps fall, a frame
// every 449 x 800 dots never drifts from 70.086 Hz.
struct RetraceClock {
    bool started = false;
    Clock::time_point origin;
    RetraceReader reader;

    std::uint64_t dot_at(Clock::time_point moment) const {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - origin);
        const auto seconds = static_cast<std::uint64_t>(ns.count()) / 1'000'000'000;
        const auto rest_ns = static_cast<std::uint64_t>(ns.count()) % 1'000'000'000;
        return seconds * vga_dot_clock_hz + rest_ns * vga_dot_clock_hz / 1'000'000'000;
    }
    // The first moment at which `dot` has begun.
    Clock::time_point moment_of(std::uint64_t dot) const {
        const std::uint64_t seconds = dot / vga_dot_clock_hz;
        const std::uint64_t rest = dot % vga_dot_clock_hz;
        const std::uint64_t rest_ns = (rest * 1'000'000'000 + vga_dot_clock_hz - 1) / vga_dot_clock_hz;
        return origin + std::chrono::seconds(seconds) + std::chrono::nanoseconds(rest_ns);
    }
};

RetraceClock retrace_clock;

void note_break_signal(int) { break_signalled = 1; }

void handle_key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const std::uint16_t modifiers = event.keysym.mod;
    if (is_break_key(key, modifiers)) {
        request_break();
    } else if (const auto command = desktop_command_for_key(key, modifiers)) {
        // A held key repeats only the volume steps.
        const bool repeats =
            *command == DesktopCommand::volume_up || *command == DesktopCommand::volume_down;
        if (!event.repeat || repeats) run_desktop_command(*command);
    } else if (const auto stroke = stroke_for_key(key)) {
        key_buffer.push(*stroke);  // a full buffer drops the stroke, as the BIOS did
    }
}

void handle_text_input(const SDL_TextInputEvent& event) {
    for (const char* c = event.text; *c != '\0'; ++c) {
        if (const auto stroke = stroke_for_character(*c)) key_buffer.push(*stroke);
    }
}

}  // namespace

void prepare_sdl() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // SDL would turn SIGINT and SIGTERM into a quit event only while its video runs; the break
    // signals are handled here instead, the same way in every phase of the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = note_break_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

void quit_sdl_when_idle() {
    if (!audio_open() && !display_open()) SDL_Quit();
}

KeyboardBuffer& keyboard() { return key_buffer; }
const DacPalette& dac_palette() { return dac.entries; }

void request_break() { key_buffer.latch_escape(); }
void set_launch_options(const LaunchOptions& options) { options_given = options; }
const LaunchOptions& launch_options() { return options_given; }

void pump_events() {
    if (break_signalled) request_break();
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
    hide_resting_pointer();
}

bool wait_for_event(int timeout_ms) {
    if (break_signalled) request_break();
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, timeout_ms)) return false;
    handle_event(event);
    return true;
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: request_break(); break;
        case SDL_WINDOWEVENT: handle_window_event(event.window); break;
        case SDL_KEYDOWN: handle_key_down(event.key); break;
        case SDL_TEXTINPUT: handle_text_input(event.text); break;
        case SDL_MOUSEMOTION: note_pointer_moved(); break;
        case SDL_AUDIODEVICEREMOVED: handle_audio_device_event(event.adevice); break;
        default: break;
    }
}

void restart_retrace_clock() {
    retrace_clock.started = true;
    retrace_clock.origin = Clock::now();
    retrace_clock.reader.reset();
}

}  // namespace sdl_pc

using namespace sdl_pc;

void port_write(std::uint16_t port, std::uint8_t value) { dac.write_port(port, value); }

std::uint8_t port_read(std::uint16_t port) {
    if (port != port_input_status_1) return 0xFF;
    if (!retrace_clock.started) restart_retrace_clock();
    const std::uint64_t now_dot = retrace_clock.dot_at(Clock::now());
    const std::uint64_t answer_dot = retrace_clock.reader.answer_dot(now_dot);
    if (answer_dot > now_dot) std::this_thread::sleep_until(retrace_clock.moment_of(answer_dot));
    return retrace_active(answer_dot) ? input_status_vertical_retrace : 0;
}

bool console_key_available() {
    pump_events();
    return key_buffer.available();
}

std::uint8_t console_read_key() { return key_buffer.read(); }

void* dos_alloc(std::size_t bytes) { return std::malloc(bytes); }
void dos_free(void* block) { std::free(block); }
