// The compiled-in data written out as raw files, named after the arrays that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ExportedAsset {
    const char* file_name;
    const std::uint8_t* bytes;
    std::size_t size;
};

// Every array the intro carries, in the order of its data block.
std::vector<ExportedAsset> exported_assets();
