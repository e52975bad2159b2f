#include "tools/capture/output_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/program_info.h"
#include "tools/capture/pending_files.h"

namespace {

bool is_stream(const struct stat& info) {
    return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
}

}  // namespace

OutputKind output_kind(const std::string& path) {
    if (path == "-") return OutputKind::stream;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return OutputKind::file;  // a name not taken yet
    if (S_ISREG(info.st_mode)) return OutputKind::file;
    return is_stream(info) ? OutputKind::stream : OutputKind::refused;
}

OutputIdentity output_identity(const std::string& path) {
    struct stat info {};
    if (path == "-") {
        if (fstat(STDOUT_FILENO, &info) == 0) return OutputIdentity{info.st_dev, info.st_ino, ""};
        return OutputIdentity{0, 0, path};
    }
    // What does not exist yet is known by the names below the nearest folder that does.
    std::filesystem::path at = std::filesystem::path(path).lexically_normal();
    while (!at.empty() && !at.has_filename() && at != at.root_path()) at = at.parent_path();
    std::string below;
    for (;;) {
        if (stat(at.empty() ? "." : at.c_str(), &info) == 0) {
            return OutputIdentity{info.st_dev, info.st_ino, below};
        }
        if (at.empty() || at == at.root_path()) return OutputIdentity{0, 0, path};
        below = at.filename().string() + (below.empty() ? "" : "/" + below);
        at = at.parent_path();
    }
}

OutputIdentity directory_identity(const std::string& path) {
    return output_identity(parent_directory(path));
}

std::string parent_directory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_name(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool name_lengths_allowed(const std::string& path, std::size_t temporary_suffix_bytes,
                          std::string& error) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::size_t allowed = NAME_MAX - (last ? temporary_suffix_bytes : 0);
        if (parts[i].size() > allowed) {
            error = "\"" + parts[i].substr(0, 24) + "...\" is too long a name (" +
                    std::to_string(parts[i].size()) + " bytes, at most " + std::to_string(allowed) +
                    " here)";
            return false;
        }
    }
    if (path.size() + temporary_suffix_bytes >= PATH_MAX) {
        error = "the path is too long (" + std::to_string(path.size()) + " bytes)";
        return false;
    }
    return true;
}

std::string stream_staging_path(const std::string& label) {
    const char* folder = std::getenv("TMPDIR");
    const std::string directory = folder && *folder ? folder : "/tmp";
    return directory + "/" + capture_program_name + "-" + label;
}

bool copy_into_stream(const std::string& from, const std::string& to, std::string& error) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = from + ": " + std::strerror(errno);
        return false;
    }
    // Opening a FIFO waits for its reader; a signal ends the wait.
    const int out = to == "-" ? STDOUT_FILENO : open(to.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        error = to + ": " + (errno == EINTR ? "interrupted" : std::strerror(errno));
        close(in);
        return false;
    }
    bool copied = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = from + ": " + std::strerror(errno);
            copied = false;
        }
        if (n <= 0) break;
        if (!write_unless_interrupted(out, buffer, static_cast<std::size_t>(n))) {
            error = to + ": " + (errno == EINTR ? "interrupted" : std::strerror(errno));
            copied = false;
            break;
        }
    }
    close(in);
    if (out != STDOUT_FILENO && close(out) != 0 && copied) {
        error = to + ": " + std::strerror(errno);
        copied = false;
    }
    return copied;
}
