#include "base/output_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>

#include "base/system_files.h"

namespace {

bool fail(const std::string& path, const char* what, int error_number, std::string& error) {
    error = path + ": " + what + ": " + std::strerror(error_number);
    return false;
}

#ifdef _WIN32
constexpr std::size_t longest_name_bytes = 255;
#else
constexpr std::size_t longest_name_bytes = NAME_MAX;
#endif

constexpr std::string_view random_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six characters that no other process can guess ahead of the file's making.
std::string random_characters() {
    unsigned char noise[temporary_random_bytes] = {};
#ifdef _WIN32
    std::random_device source;  // the system's random numbers (rand_s)
    for (unsigned char& n : noise) n = static_cast<unsigned char>(source());
#else
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
        std::random_device source;
        for (unsigned char& n : noise) n = static_cast<unsigned char>(source());
    }
#endif
    std::string characters;
    for (const unsigned char n : noise) characters += random_alphabet[n % random_alphabet.size()];
    return characters;
}

}  // namespace

bool is_random_characters(std::string_view text) {
    return text.size() == temporary_random_bytes &&
           text.find_first_not_of(random_alphabet) == std::string_view::npos;
}

#ifdef _WIN32
// Symbolic links on Windows are rare (making one takes a privilege); a rename replaces the link.
std::string followed_links(const std::string& path) {
    return path;
}
#else
std::string followed_links(const std::string& path) {
    std::string at = path;
    // As many links as the kernel follows in one name before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return at;
        const std::string next(target, static_cast<std::size_t>(length));
        const std::string folder = folder_of(at);
        at = next[0] == '/' ? next : path_in_folder(folder.empty() ? "." : folder, next);
    }
    return at;
}
#endif

TemporaryFile create_temporary_beside(const std::string& final_path) {
    const std::string reached = followed_links(final_path);
    return create_temporary_in(folder_of(reached), name_of(reached));
}

HeldFolder hold_folder(const std::string& path) {
    HeldFolder folder{path};
#ifdef _WIN32
    folder.held = file_facts(path.empty() ? "." : path).type == FileType::directory;
    if (!folder.held) errno = ENOENT;
#else
    // The folder as it is now: a folder put in its place later is not the one written in.
    folder.descriptor = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.held = folder.descriptor >= 0;
#endif
    return folder;
}

void release_folder(HeldFolder& folder) {
#ifndef _WIN32
    if (folder.descriptor >= 0) close(folder.descriptor);
#endif
    folder.descriptor = -1;
    folder.held = false;
}

TemporaryFile create_temporary_in(const std::string& folder, const std::string& name) {
    HeldFolder held = hold_folder(folder);
    TemporaryFile file = create_temporary_in(held, name);
    const int saved_errno = errno;
    release_folder(held);
    errno = saved_errno;
    return file;
}

TemporaryFile create_temporary_in(const HeldFolder& folder, const std::string& name) {
    TemporaryFile file;
    file.folder_path = folder.path;
    file.final_name = name;
    if (!folder.held) return file;  // errno as hold_folder left it
#ifndef _WIN32
    file.folder = fcntl(folder.descriptor, F_DUPFD_CLOEXEC, 0);
    if (file.folder < 0) return file;
#endif
    static_assert(temporary_name_suffix_bytes == sizeof ".partial-" - 1 + temporary_random_bytes);
    const bool fits = name.size() + temporary_name_suffix_bytes <= longest_name_bytes;
    const std::string stem = (fits ? name : "") + ".partial-";
    // O_EXCL refuses any name that exists, a link included, so nothing planted is written.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temporary_name = stem + random_characters();
        file.path = path_in_folder(folder.path, file.temporary_name);
#ifdef _WIN32
        file.descriptor = create_new_file(file.path);
#else
        file.descriptor = openat(file.folder, file.temporary_name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
        if (file.descriptor >= 0 || errno != EEXIST) break;
    }
    if (file.descriptor < 0) {
        const int create_errno = errno;
        file.temporary_name.clear();
        discard_temporary(file);
        errno = create_errno;
    }
    return file;
}

#ifdef _WIN32
bool place_temporary(TemporaryFile& file, Existing existing, const std::string& other_name) {
    const std::string target =
        path_in_folder(file.folder_path, other_name.empty() ? file.final_name : other_name);
    const int renamed = existing == Existing::replace ? rename_file(file.path, target)
                                                      : rename_if_free(file.path, target);
    if (renamed != 0) return false;
    file.temporary_name.clear();
    return true;
}

void discard_temporary(TemporaryFile& file) {
    if (!file.temporary_name.empty()) remove_file(file.path);
    file.temporary_name.clear();
}

bool replace_if_unchanged(TemporaryFile& file, const FileFacts& expected) {
    const FileFacts there = file_facts(path_in_folder(file.folder_path, file.final_name));
    if (there.type != FileType::regular || there.device != expected.device ||
        there.node != expected.node) {
        errno = EEXIST;
        return false;
    }
    return place_temporary(file, Existing::replace);
}
#else
namespace {

// The temporary under `target` unless something has that name: renameat2's own refusal, or
// where the file system has no such rename a hard link (which never replaces) and, where it
// has no hard links either (FAT), the name claimed as an empty file an instant before.
bool rename_if_free(const TemporaryFile& file, const std::string& target) {
    const char* from = file.temporary_name.c_str();
    if (renameat2(file.folder, from, file.folder, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (linkat(file.folder, from, file.folder, target.c_str(), 0) == 0) {
        unlinkat(file.folder, from, 0);
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP) return false;
    const int claimed = openat(file.folder, target.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (claimed < 0) return false;
    close(claimed);
    return renameat(file.folder, from, file.folder, target.c_str()) == 0;
}

}  // namespace

bool place_temporary(TemporaryFile& file, Existing existing, const std::string& other_name) {
    const std::string& target = other_name.empty() ? file.final_name : other_name;
    const bool placed =
        existing == Existing::replace
            ? renameat(file.folder, file.temporary_name.c_str(), file.folder, target.c_str()) == 0
            : rename_if_free(file, target);
    if (placed) file.temporary_name.clear();
    return placed;
}

namespace {

bool is_file(int folder, const char* name, const FileFacts& expected) {
    struct stat info {};
    return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_dev == expected.device && info.st_ino == expected.node;
}

}  // namespace

bool replace_if_unchanged(TemporaryFile& file, const FileFacts& expected) {
    const char* temporary = file.temporary_name.c_str();
    const char* target = file.final_name.c_str();
    if (renameat2(file.folder, temporary, file.folder, target, RENAME_EXCHANGE) == 0) {
        // The temporary's name now holds what the final name held.
        if (is_file(file.folder, temporary, expected)) {
            unlinkat(file.folder, temporary, 0);
            file.temporary_name.clear();
            return true;
        }
        renameat2(file.folder, temporary, file.folder, target, RENAME_EXCHANGE);
        errno = EEXIST;
        return false;
    }
    if (errno == ENOENT) errno = EEXIST;  // gone since it was looked at: not that file
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (!is_file(file.folder, target, expected)) {
        errno = EEXIST;
        return false;
    }
    return place_temporary(file, Existing::replace);
}

void discard_temporary(TemporaryFile& file) {
    const int saved_errno = errno;
    if (file.folder >= 0) {
        if (!file.temporary_name.empty()) unlinkat(file.folder, file.temporary_name.c_str(), 0);
        close(file.folder);
    }
    file.folder = -1;
    file.temporary_name.clear();
    errno = saved_errno;
}
#endif

std::string name_taken_error(const std::string& final_path) {
    return final_path + ": another file took the name while this one was written; it is kept";
}

bool fill_temporary(TemporaryFile& temporary, const std::string& shown_path,
                    const OutputWriter& write, std::string& error) {
    std::FILE* file = fdopen(temporary.descriptor, "wb");
    if (file == nullptr) {
        const int open_errno = errno;
        close(temporary.descriptor);
        discard_temporary(temporary);
        return fail(shown_path, "cannot create", open_errno, error);
    }
    error.clear();
    errno = 0;
    if (!write(file, error)) {
        const int write_errno = errno;
        std::fclose(file);
        discard_temporary(temporary);
        if (error.empty()) {
            return fail(shown_path, "cannot write", write_errno != 0 ? write_errno : EIO, error);
        }
        return false;
    }
    // fflush reports a failed write of what the buffer still held, ferror one that failed
    // earlier; fclose can still fail where the file system reports late.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    const int close_errno = errno;
    if (!flushed || !closed) {
        discard_temporary(temporary);
        return fail(shown_path, "cannot write", flushed ? close_errno : flush_errno, error);
    }
    return true;
}

namespace {

bool write_into_place(TemporaryFile temporary, const std::string& final_path,
                      const OutputWriter& write, std::string& error, Existing existing) {
    if (temporary.descriptor < 0) return fail(final_path, "cannot create", errno, error);
    if (!fill_temporary(temporary, final_path, write, error)) return false;
    if (!place_temporary(temporary, existing)) {
        const int place_errno = errno;
        discard_temporary(temporary);
        if (place_errno == EEXIST && existing == Existing::keep) {
            error = name_taken_error(final_path);
            return false;
        }
        return fail(final_path, "cannot put the file in place", place_errno, error);
    }
    discard_temporary(temporary);
    return true;
}

}  // namespace

bool write_output_file(const std::string& final_path, const OutputWriter& write, std::string& error,
                       Existing existing) {
    return write_into_place(create_temporary_beside(final_path), final_path, write, error,
                            existing);
}

bool write_output_file(const HeldFolder& folder, const std::string& name, const OutputWriter& write,
                       std::string& error, Existing existing) {
    return write_into_place(create_temporary_in(folder, name), path_in_folder(folder.path, name),
                            write, error, existing);
}

bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error, Existing existing) {
    return write_output_file(
        final_path,
        [&](std::FILE* file, std::string&) { return std::fwrite(bytes, 1, size, file) == size; },
        error, existing);
}

std::string final_name_of_temporary(const std::string& temporary_name) {
    static constexpr std::string_view stem = ".partial-";
    const std::size_t ending =
        temporary_name.size() - std::min(temporary_name.size(), temporary_random_bytes);
    const std::size_t dot = temporary_name.rfind(stem);
    if (dot == std::string::npos || dot == 0 || dot + stem.size() != ending) return "";
    if (!is_random_characters(std::string_view(temporary_name).substr(ending))) return "";
    return temporary_name.substr(0, dot);
}

#ifdef _WIN32
void remove_stale_temporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& ours,
                              long stale_seconds) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(path_from_utf8(folder), error)) {
        if (!ours(utf8_from_path(entry.path().filename()))) continue;
        if (!fs::is_regular_file(entry.symlink_status(error))) continue;
        const auto changed = fs::last_write_time(entry.path(), error);
        if (error || now - changed < std::chrono::seconds(stale_seconds)) continue;
        fs::remove(entry.path(), error);
    }
}
#else
void remove_stale_temporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& ours,
                              long stale_seconds) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = descriptor < 0 ? nullptr : fdopendir(descriptor);
    if (entries == nullptr) {
        if (descriptor >= 0) close(descriptor);
        return;
    }
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    while (const dirent* entry = readdir(entries)) {
        if (!ours(entry->d_name)) continue;
        struct stat info {};
        if (fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        if (now - info.st_mtime < stale_seconds) continue;
        unlinkat(descriptor, entry->d_name, 0);
    }
    closedir(entries);
}
#endif
