#include <fcntl.h>
#include <io.h>
#include <unistd.h>

#include <filesystem>

#include "base/system_files.h"
#include "tools/capture/output_targets.h"
#include "tools/capture/system_output_targets.h"

// Windows's limit, in the bytes of the UTF-8 path (its own counts UTF-16 units).
const std::size_t longest_path_bytes = 260;

// Bytes through a descriptor go as they are, never as text with its line ends translated.
int open_for_reading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_BINARY);
}

int open_stream_for_writing(const std::string& path) {
    if (path != "-") return open(path.c_str(), O_WRONLY | O_BINARY);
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
