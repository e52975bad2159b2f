/*
 * Works out what an output's name stands for, whether two names mean one output and whether the
 * system accepts a name, and copies a finished file into a stream. settled_output classifies a
 * path through output_kind and remembers the result for the life of the process. copy_into_stream
 * takes such a target and writes only while the name and the opened descriptor still match the
 * facts stored in it. output_identity does not use that memory: it looks at the file system on
 * each call, so its answer can change once a file is created.
 */
#include "tools/capture/output_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "base/output_file.h"
#include "base/system_files.h"
#include "tools/capture/system_interrupts.h"
#include "tools/capture/system_output_targets.h"

OutputKind output_kind(const std::string& path) {
    // A file that is really called "-" has to be given as ./- to be reached.
    if (path == "-") return OutputKind::stream;
    const FileType type = file_facts(path).type;
    if (type == FileType::missing) return OutputKind::file;  // a name not taken yet
    if (type == FileType::regular) return OutputKind::file;
    return type == FileType::stream ? OutputKind::stream : OutputKind::refused;
}

const OutputTarget& settled_output(const std::string& path) {
    // Keyed by the path as spelled, so a.wav and ./a.wav are settled separately. Entries are never
    // erased and a std::map does not move them, so the returned references stay valid. No lock
    // guards the map: calls must not overlap between threads.
    static std::map<std::string, OutputTarget> settled;
    const auto known = settled.find(path);
    if (known != settled.end()) return known->second;
    OutputTarget target;
    target.path = path;
    target.kind = output_kind(path);
    if (target.kind == OutputKind::stream) {
        if (path != "-") hold_stream(path);
        target.stream = path == "-" ? standard_output_facts() : file_facts(path);
    } else if (target.kind == OutputKind::file) {
        // The links are followed once, here, and the folder and name are those at their end. A
        // refused target keeps both empty.
        const std::string reached = followed_links(path);
        target.folder = folder_of(reached);
        target.name = name_of(reached);
    }
    return settled.emplace(path, target).first->second;
}

std::string case_folded(std::string name) {
    for (char& c : name) {
        // Only A to Z change; the bytes of other UTF-8 characters pass through untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool OutputIdentity::operator==(const OutputIdentity& other) const {
    // One side that ignores case is enough, since equal device and inode mean both names hang
    // below the same folder. There Take.wav equals take.wav.
    const bool either_ignores_case = ignores_case || other.ignores_case;
    return device == other.device && inode == other.inode &&
           (either_ignores_case ? case_folded(name) == case_folded(other.name)
                                : name == other.name);
}

OutputIdentity output_identity(const std::string& path) {
    if (path == "-") {
        const FileFacts facts = standard_output_facts();
        // When standard output is redirected into a file, "-" gets that file's own identity, so
        // naming the same file for another output is noticed.
        if (facts.type != FileType::missing) return OutputIdentity{facts.device, facts.node, ""};
        return OutputIdentity{0, 0, path};
    }
    // What does not exist yet is known by the names below the nearest folder that does.
    std::filesystem::path at = path_from_utf8(path).lexically_normal();
    while (!at.empty() && !at.has_filename() && at != at.root_path()) at = at.parent_path();
    std::string below;
    // Climbs until something exists, gathering the names passed. For out/new/a.wav with only out
    // present, `below` grows from a.wav to new/a.wav, and the result is out's device and inode
    // with that name. A path that exists stops in the first round with `below` empty.
    for (;;) {
        // A relative path climbs to an empty one, which stands for the current folder.
        const std::string folder = at.empty() ? "." : utf8_from_path(at);
        const FileFacts facts = file_facts(folder);
        if (facts.type != FileType::missing) {
            return OutputIdentity{facts.device, facts.node, below,
                                  facts.type == FileType::directory && folder_ignores_case(folder)};
        }
        // Nothing on the way up could be looked at, so the path as given is all there is to
        // compare.
        if (at.empty() || at == at.root_path()) return OutputIdentity{0, 0, path, false};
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

bool names_allowed(const std::string& path, std::size_t temporary_suffix_bytes,
                   std::string& error) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a path that ends in a separator yield a last empty part; /a likewise starts with
    // one. Without a further separator, min turns npos into the path's size, which ends the loop
    // after that part.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find_first_of(path_separators, start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // A temporary too long a name for its ending takes a short one (base/output_file.h).
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (name_length(part) > longest_name) {
            error = "\"" + part.substr(0, 24) + "...\" is too long a name (" +
                    std::to_string(name_length(part)) + " " + name_length_unit + ", at most " +
                    std::to_string(longest_name) + ")";
            return false;
        }
        if (!system_allows_name(part, i == 0, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    // Reaching the limit is already too long: were longest_path 100 and the ending 20, a path of
    // 79 would pass and one of 80 would not.
    if (name_length(path) + temporary_suffix_bytes >= longest_path) {
        error = "the path is too long (" + std::to_string(name_length(path)) + " " +
                name_length_unit + ")";
        return false;
    }
    return true;
}

namespace {

bool same_file(const FileFacts& a, const FileFacts& b) {
    // The type counts too, because a node number can be given to a new file once the old one is
    // gone.
    return a.type == b.type && a.device == b.device && a.node == b.node;
}

}  // namespace

bool copy_into_stream(const std::string& from, const OutputTarget& to, std::string& error) {
    const std::string& path = to.path;
    const auto replaced = [&] {
        error = path + ": no longer the stream it was when the recording started; nothing was " +
                "written into what is there now";
        return false;
    };
    // Looked at before the open, which would wait for a FIFO's reader, and again after it, on
    // what was opened.
    if (path != "-" && !same_file(file_facts(path), to.stream)) return replaced();
    // The source is opened first, so a missing one fails at once and not after a wait for a FIFO's
    // reader.
    const int in = open_for_reading(from);
    if (in < 0) {
        error = from + ": " + std::strerror(errno);
        return false;
    }
    const int out = open_stream_for_writing(path);
    if (out < 0) {
        error = path + ": " + (errno == EINTR ? "interrupted" : std::strerror(errno));
        close(in);
        return false;
    }
    if (path != "-" && !same_file(descriptor_facts(out), to.stream)) {
        close(in);
        close(out);
        return replaced();
    }
    bool copied = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        // A signal during a read only repeats the read, whereas one that interrupts the writing
        // below ends the copy.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = from + ": " + std::strerror(errno);
            copied = false;
        }
        if (n <= 0) break;
        if (!write_unless_interrupted(out, buffer, static_cast<std::size_t>(n))) {
            error = path + ": " + (errno == EINTR ? "interrupted" : std::strerror(errno));
            copied = false;
            break;
        }
    }
    close(in);
    // Standard output belongs to the process and stays open. Any other stream is closed even after
    // a failed copy, but a failing close is reported only when no earlier error would be
    // overwritten.
    if (out != STDOUT_FILENO && close(out) != 0 && copied) {
        error = path + ": " + std::strerror(errno);
        copied = false;
    }
    return copied;
}
