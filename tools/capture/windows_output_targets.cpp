#include <fcntl.h>
#include <io.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/system_files.h"
#include "tools/capture/output_targets.h"
#include "tools/capture/system_output_targets.h"

const std::size_t longest_path = 260;  // MAX_PATH

namespace {

// The names Windows keeps for its devices, with any extension: aux.wav is the AUX device.
// NUL alone is the null device, which an output may be written into (a stream); with an
// extension it is refused like the others.
constexpr const char* device_names[] = {
    "CON",         "PRN",         "AUX",         "NUL",        "COM1",        "COM2",
    "COM3",        "COM4",        "COM5",        "COM6",       "COM7",        "COM8",
    "COM9",        "LPT1",        "LPT2",        "LPT3",       "LPT4",        "LPT5",
    "LPT6",        "LPT7",        "LPT8",        "LPT9",       "COM\xc2\xb9", "COM\xc2\xb2",
    "COM\xc2\xb3", "LPT\xc2\xb9", "LPT\xc2\xb2", "LPT\xc2\xb3"};

std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

bool folder_ignores_case(const std::string&) {
    return true;
}

bool system_allows_name(const std::string& name, bool first, std::string& why) {
    if (name.empty() || name == "." || name == "..") return true;
    const bool drive = first && name.size() == 2 && name[1] == ':';
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) && !drive) {
            why = byte < 0x20 ? std::string("Windows allows no control character in a name")
                              : std::string("Windows allows no '") + c + "' in a name";
            return false;
        }
    }
    if (name.back() == '.' || name.back() == ' ') {
        why = "Windows drops the dots and spaces at the end of a name (\"" + name + "\")";
        return false;
    }
    // The device is the name before its first dot, spaces before the dot aside.
    std::string stem = upper_ascii(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : device_names) {
        if (stem == device && !(stem == "NUL" && stem.size() == name.size())) {
            why = "\"" + name + "\" is the name Windows keeps for the device " + device;
            return false;
        }
    }
    return true;
}

// Bytes through a descriptor go as they are, never as text with its line ends translated.
int open_for_reading(const std::string& path) {
    return _wopen(path_from_utf8(path).c_str(), O_RDONLY | O_BINARY);
}

int open_stream_for_writing(const std::string& path) {
    if (path != "-") return _wopen(path_from_utf8(path).c_str(), O_WRONLY | O_BINARY);
    _setmode(STDOUT_FILENO, _O_BINARY);
    return STDOUT_FILENO;
}

std::string stream_staging_folder() {
    std::error_code error;
    std::string directory = utf8_from_path(std::filesystem::temp_directory_path(error));
    while (directory.size() > 1 &&
           directory.find_last_of(path_separators) == directory.size() - 1) {
        directory.pop_back();
    }
    return directory;
}

void hold_stream(const std::string&) {}
