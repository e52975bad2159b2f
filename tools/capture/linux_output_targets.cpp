#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tools/capture/output_targets.h"
#include "tools/capture/system_output_targets.h"

const std::size_t longest_path_bytes = PATH_MAX;

int open_for_reading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int open_stream_for_writing(const std::string& path) {
    return path == "-" ? STDOUT_FILENO : open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

std::string stream_staging_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}
