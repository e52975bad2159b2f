#include "tools/capture/mp4_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/system_files.h"

namespace {

std::uint64_t big_endian(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

// The size of the box whose header starts at `at` (a 32-bit size, or 1 and a 64-bit size after
// the type, or 0 for the rest), and the header's length; 0 when the box is broken.
std::uint64_t box_size(const std::uint8_t* at, std::uint64_t left, std::uint64_t& header) {
    // The caller must have at least 8 bytes at `at`; the 64-bit form needs 16, hence the look at
    // `left` below.
    std::uint64_t size = big_endian(at, 4);
    header = 8;
    if (size == 1) {
        if (left < 16) return 0;
        size = big_endian(at + 8, 8);
        header = 16;
    } else if (size == 0) {
        size = left;
    }
    // A size below the header's would stall or misalign the walks, one above `left` would take
    // them past the end.
    return size < header || size > left ? 0 : size;
}

// The body of the first box of `type` among those in `bytes`.
std::optional<std::pair<const std::uint8_t*, std::uint64_t>> find_box(const std::uint8_t* bytes,
                                                                      std::uint64_t size,
                                                                      const char* type) {
    for (std::uint64_t at = 0, header = 0; at + 8 <= size;) {
        const std::uint64_t box = box_size(bytes + at, size - at, header);
        if (box == 0) return std::nullopt;
        if (std::memcmp(bytes + at + 4, type, 4) == 0) {
            return std::make_pair(bytes + at + header, box - header);
        }
        at += box;
    }
    return std::nullopt;
}

// True when `moov` has a track whose media handler is video.
bool has_video_track(const std::vector<std::uint8_t>& moov) {
    const std::uint8_t* at = moov.data();
    std::uint64_t left = moov.size();
    for (std::uint64_t header = 0; left >= 8;) {
        const std::uint64_t box = box_size(at, left, header);
        if (box == 0) return false;
        if (std::memcmp(at + 4, "trak", 4) == 0) {
            // Each search starts behind the enclosing box's header, so the nesting followed is
            // `trak`, `mdia`, `hdlr`.
            const auto media = find_box(at + header, box - header, "mdia");
            const auto handler =
                media ? find_box(media->first, media->second, "hdlr") : std::nullopt;
            // After the version, the flags and a reserved word comes the handler's type.
            if (handler && handler->second >= 12 &&
                std::memcmp(handler->first + 8, "vide", 4) == 0) {
                return true;
            }
        }
        at += box;
        left -= box;
    }
    return false;
}

}  // namespace

bool holds_mp4_video(const std::string& path) {
    std::FILE* file = open_file(path, "rb");  // by its UTF-8 name on Windows too
    struct stat info {};
    if (file == nullptr || fstat(fileno(file), &info) != 0) {
        if (file != nullptr) std::fclose(file);
        return false;
    }
    const auto file_size = static_cast<std::uint64_t>(info.st_size);
    bool media_data = false, video_track = false, whole = true;
    for (std::uint64_t at = 0; whole && at < file_size;) {
        std::uint8_t head[16] = {};
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(16, file_size - at));
        std::uint64_t header = 0;
        whole = wanted >= 8 && fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 &&
                std::fread(head, 1, wanted, file) == wanted;
        const std::uint64_t box = whole ? box_size(head, file_size - at, header) : 0;
        whole = box != 0;
        if (whole && std::memcmp(head + 4, "mdat", 4) == 0) media_data = box > header;
        if (whole && std::memcmp(head + 4, "moov", 4) == 0 && box - header <= (64u << 20)) {
            std::vector<std::uint8_t> movie(box - header);
            whole = fseeko(file, static_cast<off_t>(at + header), SEEK_SET) == 0 &&
                    std::fread(movie.data(), 1, movie.size(), file) == movie.size();
            video_track = video_track || (whole && has_video_track(movie));
        }
        at += box;
    }
    std::fclose(file);
    return whole && media_data && video_track;
}
