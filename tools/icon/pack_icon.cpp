// pack_icon OUT.ico PNG...
//
// Packs square PNG pictures (from draw_icon) into one Windows icon file, each picture kept as
// PNG inside it, as Windows reads them since Vista. The Windows build puts the file into the
// programs as their icon.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/output_file.h"

namespace {

struct Picture {
    std::vector<std::uint8_t> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t big_endian_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A PNG's size is in its first chunk, IHDR, right after the signature.
bool read_picture(const std::string& path, Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    picture.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (picture.bytes.size() < 24 || !std::equal(signature, signature + 8, picture.bytes.begin()) ||
        std::string(picture.bytes.begin() + 12, picture.bytes.begin() + 16) != "IHDR") {
        return false;
    }
    picture.width = big_endian_at(picture.bytes, 16);
    picture.height = big_endian_at(picture.bytes, 20);
    return picture.width >= 1 && picture.width <= 256 && picture.height >= 1 &&
           picture.height <= 256;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_icon OUT.ico PNG...\n");
        return 2;
    }
    std::vector<Picture> pictures(static_cast<std::size_t>(argc - 2));
    for (int i = 2; i < argc; ++i) {
        if (!read_picture(argv[i], pictures[std::size_t(i - 2)])) {
            std::fprintf(stderr, "pack_icon: %s is not a PNG of 1 to 256 pixels a side\n", argv[i]);
            return 1;
        }
    }
    // The header, one 16-byte entry a picture, then the pictures themselves.
    std::vector<std::uint8_t> icon;
    put16(icon, 0);
    put16(icon, 1);  // an icon, not a cursor
    put16(icon, std::uint32_t(pictures.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (const Picture& p : pictures) {
        icon.push_back(std::uint8_t(p.width % 256));  // 0 stands for 256
        icon.push_back(std::uint8_t(p.height % 256));
        icon.push_back(0);  // no palette
        icon.push_back(0);
        put16(icon, 1);   // colour planes
        put16(icon, 32);  // bits a pixel
        put32(icon, std::uint32_t(p.bytes.size()));
        put32(icon, offset);
        offset += std::uint32_t(p.bytes.size());
    }
    for (const Picture& p : pictures) icon.insert(icon.end(), p.bytes.begin(), p.bytes.end());
    std::string error;
    if (!write_output_file(argv[1], icon.data(), icon.size(), error)) {
        std::fprintf(stderr, "pack_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
