#include "platform/sdl/screenshot_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "base/output_file.h"
#include "base/png_frame.h"
#include "base/system_files.h"
#include "platform/sdl/system_folders.h"

namespace sdl {

namespace {

bool is_folder(const std::string& path) {
    return file_facts(path).type == FileType::directory;
}

std::string frame_file_name(const std::string& program, std::uint64_t frame_index, int copy) {
    return frame_png_name(frame_index, program + "-", copy);
}

// The name a screenshot is written under is its first name's temporary (create_temporary_in),
// whichever name it gets in the end.
std::string temporary_made_for(const std::string& program, std::uint64_t frame_index) {
    return frame_file_name(program, frame_index, 1);
}

// Exactly the names temporary_made_for's temporaries have, and the hidden ones of versions that
// made them with mkstemp (.PROGRAM-frame-XXXXXX, the same six characters): no user's file that
// merely looks like one.
bool is_screenshot_temporary(const std::string& name, const std::string& program) {
    const std::string final_name = final_name_of_temporary(name);
    const std::string prefix = program + "-frame-";
    if (final_name.starts_with(prefix)) {
        std::uint64_t frame_index = 0;
        const char* digits = final_name.data() + prefix.size();
        const auto [end, problem] =
            std::from_chars(digits, final_name.data() + final_name.size(), frame_index);
        return problem == std::errc{} && end != digits &&
               final_name == temporary_made_for(program, frame_index);
    }
    const std::string hidden_prefix = "." + prefix;
    return name.starts_with(hidden_prefix) &&
           is_random_characters(std::string_view(name).substr(hidden_prefix.size()));
}

}  // namespace

std::string screenshot_folder(const std::string& config_folder, const std::string& home) {
    const std::string pictures = user_pictures_folder(config_folder, home);
    // A missing folder is not created here; an empty path, or one that is no directory, gives the
    // current folder.
    return !pictures.empty() && is_folder(pictures) ? pictures : ".";
}

// Written under a temporary name, then given the first free name by a last step that never
// replaces: a name taken meanwhile is simply skipped.
std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error) {
    const std::string first_name = temporary_made_for(program, frame_index);
    TemporaryFile temporary = create_temporary_in(folder, first_name);
    if (temporary.descriptor < 0) {
        error = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string shown_path = path_in_folder(folder, first_name);
    const auto write = [&](std::FILE* file, std::string& write_error) {
        if (write_indexed_png(file, frame, dac, write_error)) return true;
        write_error = shown_path + ": " + write_error;  // why the file took no more
        return false;
    };
    if (!fill_temporary(temporary, shown_path, write, error)) {
        return std::nullopt;
    }
    std::optional<std::string> saved;
    for (int copy = 1; !saved; ++copy) {
        const std::string name = frame_file_name(program, frame_index, copy);
        if (place_temporary(temporary, Existing::keep, name)) {
            saved = path_in_folder(folder, name);
        } else if (errno != EEXIST) {
            error = path_in_folder(folder, name) + ": " + std::strerror(errno);
            break;
        }
    }
    discard_temporary(temporary);
    return saved;
}

void remove_stale_screenshot_temporaries(const std::string& folder, const std::string& program) {
    remove_stale_temporaries(
        folder, [&](const std::string& name) { return is_screenshot_temporary(name, program); });
}

}  // namespace sdl
