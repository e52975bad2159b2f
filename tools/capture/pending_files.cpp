/*
 * Keeps one list, shared by the whole program, of temporary outputs: a file enters it once
 * created, leaves it when placed under its final name, and whatever remains is discarded together.
 */
#include "tools/capture/pending_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::vector<TemporaryFile>& pending_files() {
    static std::vector<TemporaryFile> files;
    return files;
}

}  // namespace

bool begin_pending_file(const TemporaryFile& file, const std::string& shown_path,
                        std::string& error) {
    // The reason comes from errno, so nothing that could change it may run between the failed
    // creation and this call.
    if (file.descriptor < 0) {
        error = shown_path + ": cannot create: " + std::strerror(errno);
        return false;
    }
    pending_files().push_back(file);
    return true;
}

bool complete_pending_file(const std::string& temporary_path, Existing existing) {
    auto& files = pending_files();
    const auto file = std::find_if(files.begin(), files.end(), [&](const TemporaryFile& f) {
        return f.path == temporary_path;
    });
    if (file == files.end()) {
        errno = ENOENT;
        return false;
    }
    // A file that could not be placed stays in the list, so discard_all_pending_files still
    // removes it.
    if (!place_temporary(*file, existing)) return false;
    discard_temporary(*file);
    files.erase(file);
    return true;
}

void discard_all_pending_files() {
    for (TemporaryFile& file : pending_files()) discard_temporary(file);
    pending_files().clear();
}
