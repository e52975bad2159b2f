#include "base/output_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/system_files.h"
#include "base/system_output_file.h"

namespace {

bool fail(const std::string& path, const char* what, int error_number, std::string& error) {
    error = path + ": " + what + ": " + std::strerror(error_number);
    return false;
}

constexpr std::string_view random_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six characters that no other process can guess ahead of the file's making.
std::string random_characters() {
    unsigned char noise[temporary_random_bytes] = {};
    system_random_bytes(noise, sizeof noise);
    std::string characters;
    for (const unsigned char n : noise) characters += random_alphabet[n % random_alphabet.size()];
    return characters;
}

}  // namespace

bool is_random_characters(std::string_view text) {
    return text.size() == temporary_random_bytes &&
           text.find_first_not_of(random_alphabet) == std::string_view::npos;
}

TemporaryFile create_temporary_beside(const std::string& final_path) {
    const std::string reached = followed_links(final_path);
    return create_temporary_in(folder_of(reached), name_of(reached));
}

// The folder can be released at once because on Linux the temporary holds its own duplicate of the
// descriptor. errno is kept across the release for callers that find no file was made.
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
    if (!hold_folder_for(file, folder)) return file;
    static_assert(temporary_name_suffix_bytes == sizeof ".partial-" - 1 + temporary_random_bytes);
    const bool fits = name_length(name) + temporary_name_suffix_bytes <= longest_name;
    const std::string stem = (fits ? name : "") + ".partial-";
    // O_EXCL refuses any name that exists, a link included, so nothing planted is written.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temporary_name = stem + random_characters();
        file.path = path_in_folder(folder.path, file.temporary_name);
        file.descriptor = create_temporary_file(file);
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

std::string name_taken_error(const std::string& final_path) {
    return final_path + ": another file took the name while this one was written; it is kept";
}

// Takes over the descriptor: once fdopen succeeds, fclose closes it, and only a failed fdopen
// needs a close by hand. On success the file is complete but still has its temporary name, ready
// for place_temporary. The number left in temporary.descriptor must not be used again.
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
    // Starting from 0 shows whether the writer met a system error at all; if it failed with
    // neither message nor errno, EIO stands in, since the text for 0 would read like success.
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
    // The stream is closed even after a failed flush, or it would leak. Each errno is copied at
    // once because the next call may overwrite it, and the flush error is reported first.
    const bool closed = std::fclose(file) == 0;
    const int close_errno = errno;
    if (!flushed || !closed) {
        discard_temporary(temporary);
        return fail(shown_path, "cannot write", flushed ? close_errno : flush_errno, error);
    }
    return true;
}

namespace {

// Owns the temporary to the end: every way out after a successful creation has discarded it,
// either here or inside fill_temporary.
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
