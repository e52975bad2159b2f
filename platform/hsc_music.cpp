#include "platform/hsc_music.h"

#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/opl.h>
#include <binstr.h>

#include <algorithm>
#include <cstring>
#include <string>

extern "C" {
#include <adplug/nukedopl.h>
}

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

// The OPL chip as Nuked OPL3 emulates it at the output's rate, in the OPL2 mode it starts in:
// writes go through the chip's write buffer (each takes effect two chip samples after the one
// before it, as on the real chip), and a reset starts it afresh. Nothing is kept outside
// `chip`, so the chip's state is that struct.
class NukedChip : public Copl {
  public:
    explicit NukedChip(int rate_hz) : rate_hz_(rate_hz) {
        currType = TYPE_OPL3;
        NukedChip::init();
    }
    void write(int reg, int val) override {
        OPL3_WriteRegBuffered(&chip, static_cast<Bit16u>(reg), static_cast<Bit8u>(val));
    }
    void init() override { OPL3_Reset(&chip, static_cast<Bit32u>(rate_hz_)); }
    void update(short* buf, int samples) override {
        OPL3_GenerateStream(&chip, buf, static_cast<Bit32u>(samples));
    }

    opl3_chip chip{};

  private:
    int rate_hz_;
};

// The player with its song state reachable: everything that playing changes (the module's
// patterns, read once at load, stay where they are).
class HscPlayer : public ChscPlayer {
  public:
    using ChscPlayer::ChscPlayer;

    struct SongState {
        hscchan channel[9];
        unsigned char instr[128][12];
        unsigned char song[0x80];
        unsigned char pattpos, songpos, pattbreak, songend, mode6, bd, fadein;
        unsigned int speed, del;
        unsigned char adl_freq[9];
        int mtkmode;
    };

    void save(SongState& s) const {
        std::memcpy(s.channel, channel, sizeof channel);
        std::memcpy(s.instr, instr, sizeof instr);
        std::memcpy(s.song, song, sizeof song);
        s.pattpos = pattpos, s.songpos = songpos, s.pattbreak = pattbreak, s.songend = songend;
        s.mode6 = mode6, s.bd = bd, s.fadein = fadein, s.speed = speed, s.del = del;
        std::memcpy(s.adl_freq, adl_freq, sizeof adl_freq);
        s.mtkmode = mtkmode;
    }
    void load_state(const SongState& s) {
        std::memcpy(channel, s.channel, sizeof channel);
        std::memcpy(instr, s.instr, sizeof instr);
        std::memcpy(song, s.song, sizeof song);
        pattpos = s.pattpos, songpos = s.songpos, pattbreak = s.pattbreak, songend = s.songend;
        mode6 = s.mode6, bd = s.bd, fadein = s.fadein, speed = s.speed, del = s.del;
        std::memcpy(adl_freq, s.adl_freq, sizeof adl_freq);
        mtkmode = s.mtkmode;
    }
};

// The chip's pointers, each as a place in the struct: every one points into the chip itself
// (to a channel, a slot, a slot's output, the zero modulation or the tremolo) or is null.
template <typename Visit>
void for_each_chip_pointer(opl3_chip& chip, Visit visit) {
    for (opl3_channel& channel : chip.channel) {
        visit(reinterpret_cast<void**>(&channel.slots[0]));
        visit(reinterpret_cast<void**>(&channel.slots[1]));
        visit(reinterpret_cast<void**>(&channel.pair));
        visit(reinterpret_cast<void**>(&channel.chip));
        for (Bit16s*& out : channel.out) visit(reinterpret_cast<void**>(&out));
    }
    for (opl3_slot& slot : chip.slot) {
        visit(reinterpret_cast<void**>(&slot.channel));
        visit(reinterpret_cast<void**>(&slot.chip));
        visit(reinterpret_cast<void**>(&slot.mod));
        visit(reinterpret_cast<void**>(&slot.trem));
    }
}

constexpr std::uintptr_t null_offset = ~std::uintptr_t{0};

// The bytes of a snapshot, in order: this header, the player's song state, the chip up to its
// write buffer with its pointers as offsets from its start, and the pending writes.
struct SnapshotHeader {
    std::uint32_t magic = 0x48534331;  // "HSC1"
    std::uint32_t layout = sizeof(HscPlayer::SongState) * 65536 + sizeof(opl3_chip);
    std::uint64_t sample = 0;
    std::uint64_t tick = 0;
    std::uint32_t pending_writes = 0;
    std::uint32_t reserved = 0;
};
constexpr std::size_t chip_head_bytes = offsetof(opl3_chip, writebuf);

template <typename T>
void append(std::vector<std::uint8_t>& bytes, const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

}  // namespace

struct HscMusic::Engine {
    NukedChip opl{HscMusic::sample_rate_hz};
    HscPlayer player{&opl};
};

HscMusic::HscMusic() = default;
HscMusic::~HscMusic() = default;
HscMusic::HscMusic(HscMusic&&) noexcept = default;
HscMusic& HscMusic::operator=(HscMusic&&) noexcept = default;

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

void HscMusic::skip(std::uint64_t frames) {
    std::int16_t dropped[2048 * channels];
    while (frames > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(frames, 2048));
        render(dropped, chunk);
        frames -= chunk;
    }
}

int HscMusic::song_position() const {
    return engine_ ? static_cast<int>(engine_->player.getorder()) : 0;
}

void HscMusic::stop() {
    engine_.reset();
    playing_ = false;
}

std::vector<std::uint8_t> HscMusic::snapshot() const {
    std::vector<std::uint8_t> bytes;
    if (!playing_) return bytes;
    opl3_chip& chip = engine_->opl.chip;
    // The writes still pending run from the current entry on, each marked as pending (a full
    // ring holds as many as it has entries).
    std::uint32_t pending = 0;
    while (pending < OPL_WRITEBUF_SIZE &&
           (chip.writebuf[(chip.writebuf_cur + pending) % OPL_WRITEBUF_SIZE].reg & 0x200) != 0) {
        ++pending;
    }
    SnapshotHeader header;
    header.sample = sample_;
    header.tick = tick_;
    header.pending_writes = pending;
    HscPlayer::SongState song;
    engine_->player.save(song);
    bytes.reserve(sizeof header + sizeof song + chip_head_bytes + pending * sizeof(opl3_writebuf));
    append(bytes, header);
    append(bytes, song);
    const std::size_t chip_at = bytes.size();
    const auto* head = reinterpret_cast<const std::uint8_t*>(&chip);
    bytes.insert(bytes.end(), head, head + chip_head_bytes);
    const auto base = reinterpret_cast<std::uintptr_t>(&chip);
    for_each_chip_pointer(chip, [&](void** field) {
        const auto at = reinterpret_cast<std::uintptr_t>(field) - base;
        const std::uintptr_t offset =
            *field == nullptr ? null_offset : reinterpret_cast<std::uintptr_t>(*field) - base;
        std::memcpy(bytes.data() + chip_at + at, &offset, sizeof offset);
    });
    for (std::uint32_t i = 0; i < pending; ++i) {
        append(bytes, chip.writebuf[(chip.writebuf_cur + i) % OPL_WRITEBUF_SIZE]);
    }
    return bytes;
}

bool HscMusic::restore(const std::uint8_t* bytes, std::size_t size) {
    SnapshotHeader header;
    const SnapshotHeader expected;
    if (!playing_ || size < sizeof header) return false;
    std::memcpy(&header, bytes, sizeof header);
    constexpr std::size_t fixed = sizeof header + sizeof(HscPlayer::SongState) + chip_head_bytes;
    if (header.magic != expected.magic || header.layout != expected.layout ||
        header.pending_writes > OPL_WRITEBUF_SIZE ||
        size != fixed + header.pending_writes * sizeof(opl3_writebuf)) {
        return false;
    }
    HscPlayer::SongState song;
    std::memcpy(&song, bytes + sizeof header, sizeof song);
    engine_->player.load_state(song);

    opl3_chip& chip = engine_->opl.chip;
    std::memcpy(&chip, bytes + sizeof header + sizeof song, chip_head_bytes);
    const auto base = reinterpret_cast<std::uintptr_t>(&chip);
    for_each_chip_pointer(chip, [&](void** field) {
        std::uintptr_t offset = 0;
        std::memcpy(&offset, field, sizeof offset);
        *field = offset == null_offset ? nullptr : reinterpret_cast<void*>(base + offset);
    });
    // Only the pending writes are read again; the finished entries are left as nothing.
    std::memset(chip.writebuf, 0, sizeof chip.writebuf);
    for (std::uint32_t i = 0; i < header.pending_writes; ++i) {
        std::memcpy(&chip.writebuf[(chip.writebuf_cur + i) % OPL_WRITEBUF_SIZE],
                    bytes + fixed + i * sizeof(opl3_writebuf), sizeof(opl3_writebuf));
    }
    sample_ = header.sample;
    tick_ = header.tick;
    return true;
}
