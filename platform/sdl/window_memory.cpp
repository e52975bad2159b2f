#include "platform/sdl/window_memory.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/output_file.h"
#include "base/system_files.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/system_folders.h"

namespace sdl {

namespace {

// Every missing folder on the way, as mkdir -p, private to the user as the XDG base
// directory rules ask.
bool make_folders(const std::string& folder) {
    if (folder.empty() || file_facts(folder).type != FileType::missing) return true;
    if (!make_folders(folder_of(folder))) return false;
    return make_directory(folder, 0700) == 0 || errno == EEXIST;
}

void report(const std::string& program, const std::string& message) {
    say_with_prefix(program.c_str(), "%s", message.c_str());
}

// Far more than the file ever holds, and little enough to read at once.
constexpr std::size_t largest_file_bytes = 4096;

// Part of the file as it may go into a message: its first 40 bytes, each byte that is no
// printable ASCII as \xNN, so that neither a long line nor a control character reaches the
// terminal.
std::string quoted(const std::string& text) {
    constexpr std::size_t shown_bytes = 40;
    std::string shown = "'";
    for (std::size_t i = 0; i < text.size() && i < shown_bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += static_cast<char>(byte);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        }
    }
    return shown + (text.size() > shown_bytes ? "...'" : "'");
}

// The whole file when it is a regular one of at most largest_file_bytes; else the reason, or
// `missing` when there is no file (nor, ENOTDIR, a folder for it). O_NONBLOCK: a FIFO in the file's
// place opens at once instead of waiting for a writer. A link is followed (settings kept with
// the user's other files, linked into place): what it stands for is read, and written again
// only when it reads as the intro's own file.
#ifdef _WIN32
// Windows has no FIFO to wait on: the name is looked at, then the file read.
bool read_small_regular_file(const std::string& path, std::string& text, std::string& problem,
                             bool& missing) {
    const FileType type = file_facts(path).type;
    missing = type == FileType::missing;
    if (type != FileType::regular) {
        problem = missing ? std::strerror(ENOENT) : "not a regular file";
        return false;
    }
    std::FILE* file = open_file(path, "rb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    char bytes[largest_file_bytes + 1];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    if (std::ferror(file)) problem = std::strerror(errno);
    std::fclose(file);
    if (got > largest_file_bytes) {
        problem = "larger than " + std::to_string(largest_file_bytes) + " bytes";
    }
    text.assign(bytes, std::min(got, largest_file_bytes));
    return problem.empty();
}
#else
bool read_small_regular_file(const std::string& path, std::string& text, std::string& problem,
                             bool& missing) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    missing = file < 0 && (errno == ENOENT || errno == ENOTDIR);
    if (file < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(file, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else {
        char bytes[largest_file_bytes + 1];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            const ssize_t n = read(file, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > largest_file_bytes) {
            problem = "larger than " + std::to_string(largest_file_bytes) + " bytes";
        }
        text.assign(bytes, std::min(got, largest_file_bytes));
    }
    close(file);
    return problem.empty();
}
#endif

}  // namespace

std::string remembered_window_path(const char* xdg_config_home, const char* home,
                                   const std::string& program) {
    const std::string folder = user_settings_folder(xdg_config_home, home);
    return folder.empty() ? "" : path_in_folder(path_in_folder(folder, program), "window");
}

std::optional<RememberedWindow> parse_remembered_window(const std::string& text,
                                                        std::string& error) {
    std::optional<WindowSize> size;
    std::optional<bool> full_screen;
    std::optional<Scaling> scaling;
    std::optional<SoundMode> sound;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto problem = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "window-size") {
            if (size) return problem("window-size given twice");
            size = parse_window_size(value);
            if (!size) return problem(quoted(value) + " is not a window size such as 960x720");
        } else if (key == "fullscreen") {
            if (full_screen) return problem("fullscreen given twice");
            if (value != "yes" && value != "no") return problem("fullscreen is neither yes nor no");
            full_screen = value == "yes";
        } else if (key == "scaling") {
            if (scaling) return problem("scaling given twice");
            scaling = scaling_named(value);
            if (!scaling) return problem(quoted(value) + " is not sharp, nearest, integer or vga");
        } else if (key == "sound") {
            if (sound) return problem("sound given twice");
            SoundMode mode{};
            if (!parse_sound_mode(value, mode))
                return problem(quoted(value) + " is not chip or card");
            sound = mode;
        } else {
            return problem(quoted(key) + " is not window-size, fullscreen, scaling or sound");
        }
    }
    if (!size || !full_screen) {
        error = "window-size or fullscreen is missing";
        return std::nullopt;
    }
    return RememberedWindow{*size, *full_screen, scaling, sound};
}

std::string format_remembered_window(const RememberedWindow& window, const std::string& program) {
    return "# " + program + " remembers its window here; delete the file to forget it\n" +
           "window-size " + std::to_string(window.size.width) + "x" +
           std::to_string(window.size.height) + "\n" + "fullscreen " +
           (window.full_screen ? "yes" : "no") + "\n" +
           (window.scaling ? std::string("scaling ") + scaling_name(*window.scaling) + "\n" : "") +
           (window.sound ? std::string("sound ") + sound_mode_name(*window.sound) + "\n" : "");
}

RememberedFile load_remembered_window(const std::string& path, const std::string& program) {
    if (path.empty()) return {};
    const std::string name = name_of(path);
    remove_stale_temporaries(folder_of(path), [&](const std::string& entry) {
        return final_name_of_temporary(entry) == name;
    });
    std::string text, problem;
    bool missing = false;
    if (!read_small_regular_file(path, text, problem, missing)) {
        if (missing) return {};
        report(program, path + ": " + problem + "; ignored and left as it is");
        return {std::nullopt, false};
    }
    std::string error;
    auto window = parse_remembered_window(text, error);
    if (window) return {window, true};
    // Not a file of ours as far as can be told: the user may want what is in it.
    report(program, path + ": " + error + "; the file is ignored and left as it is");
    return {std::nullopt, false};
}

void save_remembered_window(const std::string& path, const RememberedWindow& window,
                            const std::string& program) {
    if (path.empty()) return;
    // A window resized by hand beyond what the options allow is remembered at the nearest
    // size they allow, so that the next start takes it.
    RememberedWindow allowed = window;
    allowed.size.width = std::clamp(window.size.width, smallest_window.width, largest_window.width);
    allowed.size.height =
        std::clamp(window.size.height, smallest_window.height, largest_window.height);
    const std::string text = format_remembered_window(allowed, program);
    std::string error;
    if (!make_folders(folder_of(path))) {
        error = folder_of(path) + ": " + std::strerror(errno);
    } else if (write_output_file(path, text.data(), text.size(), error)) {
        return;
    }
    report(program, "the window cannot be remembered: " + error);
}

}  // namespace sdl
