#include "tools/capture/output_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/output_file.h"
#include "base/system_files.h"
#include "tools/capture/system_interrupts.h"
#include "tools/capture/system_output_targets.h"

OutputKind output_kind(const std::string& path) {
    if (path == "-") return OutputKind::stream;
    const FileType type = file_facts(path).type;
    if (type == FileType::missing) return OutputKind::file;  // a name not taken yet
    if (type == FileType::regular) return OutputKind::file;
    return type == FileType::stream ? OutputKind::stream : OutputKind::refused;
}

OutputIdentity output_identity(const std::string& path) {
    if (path == "-") {
        const FileFacts facts = standard_output_facts();
        if (facts.type != FileType::missing) return OutputIdentity{facts.device, facts.node, ""};
        return OutputIdentity{0, 0, path};
    }
    // What does not exist yet is known by the names below the nearest folder that does.
    std::filesystem::path at = path_from_utf8(path).lexically_normal();
    while (!at.empty() && !at.has_filename() && at != at.root_path()) at = at.parent_path();
    std::string below;
    for (;;) {
        const FileFacts facts = file_facts(at.empty() ? "." : utf8_from_path(at));
        if (facts.type != FileType::missing) return OutputIdentity{facts.device, facts.node, below};
        if (at.empty() || at == at.root_path()) return OutputIdentity{0, 0, path};
        below = utf8_from_path(at.filename()) + (below.empty() ? "" : "/" + below);
        at = at.parent_path();
    }
}

OutputIdentity directory_identity(const std::string& path) {
    return output_identity(parent_directory(path));
}

std::string parent_directory(const std::string& path) {
    const std::string folder = folder_of(path);
    return folder.empty() ? "." : folder;
}

bool name_lengths_allowed(const std::string& path, std::size_t temporary_suffix_bytes,
                          std::string& error) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find_first_of(path_separators, start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // A temporary too long a name for its ending takes a short one (base/output_file.h).
    for (const std::string& part : parts) {
        if (part.size() > longest_name_bytes) {
            error = "\"" + part.substr(0, 24) + "...\" is too long a name (" +
                    std::to_string(part.size()) + " bytes, at most " +
                    std::to_string(longest_name_bytes) + ")";
            return false;
        }
    }
    if (path.size() + temporary_suffix_bytes >= longest_path_bytes) {
        error = "the path is too long (" + std::to_string(path.size()) + " bytes)";
        return false;
    }
    return true;
}

bool copy_into_stream(const std::string& from, const std::string& to, std::string& error) {
    const int in = open_for_reading(from);
    if (in < 0) {
        error = from + ": " + std::strerror(errno);
        return false;
    }
    const int out = open_stream_for_writing(to);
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
