/*
 * Sorts output names into files, streams and refusals, gives them identities that can be compared,
 * checks their lengths and copies a finished file into a stream. An identity rests on the device
 * and node of something that exists, so two spellings of one file compare equal. The only function
 * here that writes is copy_into_stream; it sends its bytes through write_unless_interrupted, so a
 * caught signal ends the copy between pieces.
 */
#include "tools/capture/output_targets.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/program_info.h"
#include "base/system_files.h"
#include "tools/capture/pending_files.h"

namespace {

#ifdef _WIN32
// Windows's limits, in the bytes of the UTF-8 name (its own count UTF-16 units).
constexpr std::size_t name_max = 255;
constexpr std::size_t path_max = 260;
// Bytes through a descriptor go as they are, never as text with its line ends translated.
constexpr int descriptor_flags = O_BINARY;
#else
constexpr std::size_t name_max = NAME_MAX;
constexpr std::size_t path_max = PATH_MAX;
constexpr int descriptor_flags = O_CLOEXEC;
#endif

}  // namespace

OutputKind output_kind(const std::string& path) {
    // The bare dash is tested before the file system is asked, so a file really called "-" has to
    // be given as "./-".
    if (path == "-") return OutputKind::stream;
    const FileType type = file_facts(path).type;
    if (type == FileType::missing) return OutputKind::file;  // a name not taken yet
    if (type == FileType::regular) return OutputKind::file;
    return type == FileType::stream ? OutputKind::stream : OutputKind::refused;
}

OutputIdentity output_identity(const std::string& path) {
    if (path == "-") {
        // Taking the facts from standard output itself lets a shell redirection into out.wav match
        // an output named out.wav.
        const FileFacts facts = standard_output_facts();
        if (facts.type != FileType::missing) return OutputIdentity{facts.device, facts.node, ""};
        return OutputIdentity{0, 0, path};
    }
    // What does not exist yet is known by the names below the nearest folder that does.
    std::filesystem::path at = path_from_utf8(path).lexically_normal();
    while (!at.empty() && !at.has_filename() && at != at.root_path()) at = at.parent_path();
    std::string below;
    // Climbs until something exists, gathering the missing names. With no folder "new",
    // "new/a.wav" fails twice, leaving "new/a.wav" in below; the then empty path is looked up as
    // "." and supplies device and node.
    for (;;) {
        const FileFacts facts = file_facts(at.empty() ? "." : utf8_from_path(at));
        if (facts.type != FileType::missing) return OutputIdentity{facts.device, facts.node, below};
        // Nothing was found even at the top, so only identical spellings compare equal.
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
    // The <= lets a path ending in a separator yield one last empty part, which passes the length
    // test.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find_first_of(path_separators, start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // A temporary too long a name for its ending takes a short one (base/output_file.h).
    for (const std::string& part : parts) {
        if (part.size() > name_max) {
            error = "\"" + part.substr(0, 24) + "...\" is too long a name (" +
                    std::to_string(part.size()) + " bytes, at most " + std::to_string(name_max) +
                    ")";
            return false;
        }
    }
    // The limit includes the terminating null, hence >=: with a path_max of 4096 and a 10-byte
    // suffix, 4085 bytes pass and 4086 fail.
    if (path.size() + temporary_suffix_bytes >= path_max) {
        error = "the path is too long (" + std::to_string(path.size()) + " bytes)";
        return false;
    }
    return true;
}

std::string stream_staging_folder() {
#ifdef _WIN32
    std::error_code error;
    std::string directory = utf8_from_path(std::filesystem::temp_directory_path(error));
    while (directory.size() > 1 &&
           directory.find_last_of(path_separators) == directory.size() - 1) {
        directory.pop_back();
    }
#else
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string directory = folder && *folder ? folder : "/tmp";
#endif
    return directory;
}

bool copy_into_stream(const std::string& from, const std::string& to, std::string& error) {
    const int in = open(from.c_str(), O_RDONLY | descriptor_flags);
    if (in < 0) {
        error = from + ": " + std::strerror(errno);
        return false;
    }
    // Opening a FIFO waits for its reader; a signal ends the wait.
#ifdef _WIN32
    if (to == "-") _setmode(STDOUT_FILENO, _O_BINARY);
#endif
    // Without O_CREAT, a stream that has vanished since it was examined gives an error instead of
    // becoming a regular file.
    const int out = to == "-" ? STDOUT_FILENO : open(to.c_str(), O_WRONLY | descriptor_flags);
    if (out < 0) {
        error = to + ": " + (errno == EINTR ? "interrupted" : std::strerror(errno));
        close(in);
        return false;
    }
    bool copied = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        // Retrying loses no interrupt, because write_unless_interrupted looks at the signal flag
        // before it writes.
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
    // Standard output stays open, as it was not opened here. A failing close counts as a failed
    // copy, but does not replace an earlier error.
    if (out != STDOUT_FILENO && close(out) != 0 && copied) {
        error = to + ": " + std::strerror(errno);
        copied = false;
    }
    return copied;
}
