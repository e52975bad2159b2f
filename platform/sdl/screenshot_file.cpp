#include "platform/sdl/screenshot_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/png_frame.h"
#include "base/system_files.h"
#include "platform/sdl/system_folders.h"

namespace sdl {

namespace {

#ifndef _WIN32
mode_t file_creation_mask = 022;
#endif

bool is_folder(const std::string& path) {
    return file_facts(path).type == FileType::directory;
}

std::string frame_file_name(const std::string& program, std::uint64_t frame_index, int copy) {
    char number[32];
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>(frame_index));
    return program + "-frame-" + number + (copy > 1 ? "-" + std::to_string(copy) : "") + ".png";
}

}  // namespace

#ifdef _WIN32
void note_file_creation_mask() {}
#else
void note_file_creation_mask() {
    file_creation_mask = umask(0);
    umask(file_creation_mask);
}
#endif

std::string screenshot_folder(const std::string& config_folder, const std::string& home) {
    const std::string pictures = user_pictures_folder(config_folder, home);
    return !pictures.empty() && is_folder(pictures) ? pictures : ".";
}

#ifdef _WIN32
// Written under a temporary name, then given the first free name: a rename that refuses to
// replace, so that a name taken meanwhile is simply skipped.
std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error) {
    const std::string temporary = path_in_folder(
        folder, "." + program + "-frame-" + std::to_string(process_id()) + ".partial");
    std::FILE* file = open_file(temporary, "wb");
    if (!file) {
        error = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    bool written = write_indexed_png(file, frame, dac, error);
    if (std::fclose(file) != 0 && written) {
        error = temporary + ": " + std::strerror(errno);
        written = false;
    }
    std::optional<std::string> saved;
    for (int copy = 1; written && !saved; ++copy) {
        const std::string path =
            path_in_folder(folder, frame_file_name(program, frame_index, copy));
        if (rename_if_free(temporary, path) == 0) {
            saved = path;
        } else if (errno != EEXIST) {
            error = path + ": " + std::strerror(errno);
            break;
        }
    }
    if (!saved) remove_file(temporary);
    return saved;
}
#else

std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error) {
    std::string temporary = path_in_folder(folder, "." + program + "-frame-XXXXXX");
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        error = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    fchmod(descriptor, 0666 & ~file_creation_mask);  // mkstemp makes it private; a picture is not
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) close(descriptor);
    bool written = file != nullptr && write_indexed_png(file, frame, dac, error);
    if (file && std::fclose(file) != 0 && written) {
        error = temporary + ": " + std::strerror(errno);
        written = false;
    }
    std::optional<std::string> saved;
    // link() never replaces a file, unlike rename(): a name taken meanwhile is simply skipped.
    // Where there are no hard links (FAT), the name is claimed as an empty file first.
    for (int copy = 1; written && !saved; ++copy) {
        const std::string path =
            path_in_folder(folder, frame_file_name(program, frame_index, copy));
        if (link(temporary.c_str(), path.c_str()) == 0) {
            saved = path;
        } else if (errno == EPERM || errno == ENOTSUP) {
            const int claimed = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (claimed >= 0) {
                close(claimed);
                if (std::rename(temporary.c_str(), path.c_str()) == 0) saved = path;
            }
            if (claimed >= 0 && !saved) {
                error = path + ": " + std::strerror(errno);
                break;
            }
            if (claimed < 0 && errno != EEXIST) {
                error = path + ": " + std::strerror(errno);
                break;
            }
        } else if (errno != EEXIST) {
            error = path + ": " + std::strerror(errno);
            break;
        }
    }
    unlink(temporary.c_str());
    return saved;
}
#endif

}  // namespace sdl
