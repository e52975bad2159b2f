#include "base/output_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "base/system_files.h"

namespace {

bool fail(const std::string& path, const char* what, int error_number, std::string& error) {
    error = path + ": " + what + ": " + std::strerror(error_number);
    return false;
}

#ifndef _WIN32
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
#endif

// Six characters that no other process can guess ahead of the file's making.
std::string random_characters() {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[6] = {};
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
    for (const unsigned char n : noise) characters += alphabet[n % (sizeof alphabet - 1)];
    return characters;
}

}  // namespace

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
        at = next[0] == '/' ? next : folder_of(at) + "/" + next;
    }
    return at;
}
#endif

TemporaryFile create_temporary_beside(const std::string& final_path) {
    const std::string stem = followed_links(final_path) + ".partial-";
    static_assert(temporary_name_suffix_bytes == sizeof ".partial-" - 1 + 6);
    TemporaryFile file;
    // O_EXCL refuses any name that exists, a link included, so nothing planted is written.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.path = stem + random_characters();
        file.descriptor = create_new_file(file.path);
        if (file.descriptor >= 0 || errno != EEXIST) break;
    }
    return file;
}

bool finish_output_file(std::FILE* file, const std::string& temporary_path,
                        const std::string& final_path, std::string& error) {
    // fflush reports a failed write of what the buffer still held, ferror one that failed
    // earlier; fclose can still fail where the file system reports late.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    const int close_errno = errno;
    if (!flushed || !closed) {
        remove_file(temporary_path);
        return fail(final_path, "cannot write", flushed ? close_errno : flush_errno, error);
    }
    if (rename_file(temporary_path, followed_links(final_path)) != 0) {
        const int rename_errno = errno;
        remove_file(temporary_path);
        return fail(final_path, "cannot put the file in place", rename_errno, error);
    }
    return true;
}

bool write_output_file(const std::string& final_path, const OutputWriter& write,
                       std::string& error) {
    const TemporaryFile temporary = create_temporary_beside(final_path);
    if (temporary.descriptor < 0) return fail(final_path, "cannot create", errno, error);
    std::FILE* file = fdopen(temporary.descriptor, "wb");
    if (file == nullptr) {
        const int open_errno = errno;
        close(temporary.descriptor);
        remove_file(temporary.path);
        return fail(final_path, "cannot create", open_errno, error);
    }
    error.clear();
    errno = 0;
    if (!write(file, error)) {
        const int write_errno = errno;
        std::fclose(file);
        remove_file(temporary.path);
        if (error.empty()) {
            return fail(final_path, "cannot write", write_errno != 0 ? write_errno : EIO, error);
        }
        return false;
    }
    return finish_output_file(file, temporary.path, final_path, error);
}

bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error) {
    return write_output_file(
        final_path,
        [&](std::FILE* file, std::string&) { return std::fwrite(bytes, 1, size, file) == size; },
        error);
}
