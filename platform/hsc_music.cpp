#include "platform/hsc_music.h"

#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/nemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Hands the player the module straight from memory; the name only has to end in ".hsc".
class MemoryProvider : public CFileProvider {
  public:
    MemoryProvider(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    binistream* open(std::string) const override {
        auto* stream = new binisstream(const_cast<std::uint8_t*>(bytes_), static_cast<long>(size_));
        stream->setFlag(binio::BigEndian, false);
        stream->setFlag(binio::FloatIEEE);
        return stream;
    }
    void close(binistream* stream) const override { delete stream; }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

}  // namespace

struct HscMusic::Engine {
    CNemuopl opl{HscMusic::sample_rate_hz};
    ChscPlayer player{&opl};
};

HscMusic::HscMusic() = default;
HscMusic::~HscMusic() = default;

bool HscMusic::load(const std::uint8_t* module, std::size_t bytes) {
    engine_ = std::make_unique<Engine>();
    const MemoryProvider provider(module, bytes);
    playing_ = engine_->player.load("music_module.hsc", provider);
    if (!playing_) engine_.reset();
    sample_ = 0;
    tick_ = 0;
    return playing_;
}

void HscMusic::render(std::int16_t* stereo, std::size_t frames) {
    if (!playing_) {
        std::memset(stereo, 0, frames * channels * sizeof(std::int16_t));
        return;
    }
    while (frames > 0) {
        // The tick due at this sample runs before the sample is rendered; the first one (tick 0
        // at sample 0) plays row 0 at once, as the player's first timer tick did.
        while (hsc_tick_sample(tick_) <= sample_) {
            engine_->player.update();  // returns false after the first pass; the song loops on
            ++tick_;
        }
        const std::uint64_t until_tick = hsc_tick_sample(tick_) - sample_;
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(frames, until_tick));
        engine_->opl.update(stereo, static_cast<int>(chunk));
        stereo += chunk * channels;
        frames -= chunk;
        sample_ += chunk;
    }
}

int HscMusic::song_position() const {
    return engine_ ? static_cast<int>(engine_->player.getorder()) : 0;
}

void HscMusic::stop() {
    engine_.reset();
    playing_ = false;
}
