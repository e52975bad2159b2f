#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <random>

#include "base/system_files.h"
#include "base/system_output_file.h"

std::size_t name_length(const std::string& name) {
    return name.size();
}
const char* const name_length_unit = "bytes";
const std::size_t longest_name = NAME_MAX;

void system_random_bytes(unsigned char* bytes, std::size_t size) {
    if (getrandom(bytes, size, 0) == static_cast<ssize_t>(size)) return;
    std::random_device source;
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(source());
}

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

HeldFolder hold_folder(const std::string& path) {
    HeldFolder folder{path};
    // The folder as it is now: a folder put in its place later is not the one written in.
    folder.descriptor = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.held = folder.descriptor >= 0;
    return folder;
}

void release_folder(HeldFolder& folder) {
    if (folder.descriptor >= 0) close(folder.descriptor);
    folder.descriptor = -1;
    folder.held = false;
}

bool hold_folder_for(TemporaryFile& file, const HeldFolder& folder) {
    file.folder = fcntl(folder.descriptor, F_DUPFD_CLOEXEC, 0);
    return file.folder >= 0;
}

int create_temporary_file(const TemporaryFile& file) {
    return openat(file.folder, file.temporary_name.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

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
