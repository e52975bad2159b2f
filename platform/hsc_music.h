// The music player's engine: AdPlug's HSC player driving the Nuked OPL3 emulator in OPL2 mode.
//
// The DOS player advanced the song on the BIOS timer tick, 1193182 / 65536 = 18.2065 times a
// second. Here the ticks are counted in output samples, never in wall-clock time: tick n falls
// on sample ceil(n * 65536 * rate / 1193182), so the same module always renders the same
// samples, in the window as in a capture. Neither AdPlug nor the chip is thread-safe: whoever
// owns an HscMusic calls it from one thread only (the audio callback on the desktop).
//
// The chip is driven through Nuked's own functions (nukedopl.h, which AdPlug installs and
// exports), by a chip of ours that renders exactly as AdPlug's CNemuopl does, so that its whole
// state can be kept: a snapshot holds the player's song state, the chip and the sample and tick
// counts, and restoring one makes the music go on exactly as it went on from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HscMusic {
  public:
    static constexpr int sample_rate_hz = 49716;  // the OPL2's own rate: no resampling inside
    static constexpr int channels = 2;            // the chip writes interleaved left, right
    static constexpr std::uint64_t pit_hz = 1193182;
    static constexpr std::uint64_t pit_ticks_per_timer_tick = 65536;

    HscMusic();
    ~HscMusic();
    HscMusic(HscMusic&&) noexcept;
    HscMusic& operator=(HscMusic&&) noexcept;

    // Loads the module (its bytes are copied by the player) and rewinds to order position 0.
    // False when the player rejects the module.
    bool load(const std::uint8_t* module, std::size_t bytes);
    // Renders `frames` stereo frames (2 * frames samples); silence when nothing is loaded.
    void render(std::int16_t* stereo, std::size_t frames);
    // Renders `frames` stereo frames and drops them: the song moves on as if they were heard.
    void skip(std::uint64_t frames);
    // Silences the chip for good: the song is unloaded and the output is silence from now on.
    void stop();

    bool playing() const { return playing_; }
    std::uint64_t samples_rendered() const { return sample_; }  // stereo frames since load
    // The order position the player is on (0 when nothing is loaded). It moves past the last
    // pattern's final row, so after the last position it reads the end mark's position until
    // the next tick takes the song back to position 0. For tools and tests that follow a song.
    int song_position() const;

    // The whole state as plain bytes (a few kilobytes: the chip's pending register writes are
    // kept, its finished ones are not, as they no longer count). The chip's pointers into
    // itself are kept as offsets, so the bytes restore into any HscMusic of the same build that
    // loaded the same module: another object, another thread, or, on the page, another
    // WebAssembly instance of the same module the bytes were posted to. Empty when nothing is
    // loaded.
    std::vector<std::uint8_t> snapshot() const;
    // Puts the state of `snapshot()`'s bytes in place (the chip is rewritten where it lies, its
    // pointers made anew). False, the music unchanged, when the bytes are no snapshot of this
    // build or nothing is loaded.
    bool restore(const std::uint8_t* bytes, std::size_t size);
    bool restore(const std::vector<std::uint8_t>& bytes) {
        return restore(bytes.data(), bytes.size());
    }

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    bool playing_ = false;
    std::uint64_t sample_ = 0;  // frames rendered since load
    std::uint64_t tick_ = 0;    // player ticks run since load
};

// The sample on which timer tick n falls.
constexpr std::uint64_t hsc_tick_sample(std::uint64_t n) {
    const std::uint64_t num = n * HscMusic::pit_ticks_per_timer_tick * HscMusic::sample_rate_hz;
    return (num + HscMusic::pit_hz - 1) / HscMusic::pit_hz;
}
