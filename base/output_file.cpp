#include "base/output_file.h"

#include <cerrno>
#include <cstring>

#include "base/system_files.h"

namespace {

bool fail(const std::string& path, const char* what, int error_number, std::string& error) {
    error = path + ": " + what + ": " + std::strerror(error_number);
    return false;
}

}  // namespace

std::string temporary_path_for(const std::string& final_path) {
    return final_path + ".partial-" + std::to_string(process_id());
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
    if (rename_file(temporary_path, final_path) != 0) {
        const int rename_errno = errno;
        remove_file(temporary_path);
        return fail(final_path, "cannot put the file in place", rename_errno, error);
    }
    return true;
}

bool write_output_file(const std::string& final_path, const OutputWriter& write,
                       std::string& error) {
    const std::string temporary_path = temporary_path_for(final_path);
    std::FILE* file = open_file(temporary_path, "wb");
    if (file == nullptr) return fail(final_path, "cannot create", errno, error);
    error.clear();
    errno = 0;
    if (!write(file, error)) {
        const int write_errno = errno;
        std::fclose(file);
        remove_file(temporary_path);
        if (error.empty()) {
            return fail(final_path, "cannot write", write_errno != 0 ? write_errno : EIO, error);
        }
        return false;
    }
    return finish_output_file(file, temporary_path, final_path, error);
}

bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error) {
    return write_output_file(
        final_path,
        [&](std::FILE* file, std::string&) { return std::fwrite(bytes, 1, size, file) == size; },
        error);
}
