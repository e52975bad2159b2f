#include "platform/sdl/window_memory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/output_file.h"
#include "platform/sdl/config_folder.h"

namespace sdl {

namespace {

std::string folder_of(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Every missing folder on the way, as mkdir -p, private to the user as the XDG base
// directory rules ask.
bool make_folders(const std::string& folder) {
    struct stat info {};
    if (folder.empty() || stat(folder.c_str(), &info) == 0) return true;
    if (!make_folders(folder_of(folder))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

void report(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
}

}  // namespace

std::string remembered_window_path(const char* xdg_config_home, const char* home,
                                   const std::string& program) {
    const std::string folder = xdg_config_folder(xdg_config_home, home);
    return folder.empty() ? "" : folder + "/" + program + "/window";
}

std::optional<RememberedWindow> parse_remembered_window(const std::string& text,
                                                        std::string& error) {
    std::optional<WindowSize> size;
    std::optional<bool> full_screen;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto problem = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "window-size") {
            if (size) return problem("window-size given twice");
            size = parse_window_size(value);
            if (!size) return problem("'" + value + "' is not a window size such as 960x720");
        } else if (key == "fullscreen") {
            if (full_screen) return problem("fullscreen given twice");
            if (value != "yes" && value != "no") return problem("fullscreen is neither yes nor no");
            full_screen = value == "yes";
        } else {
            return problem("'" + key + "' is not window-size or fullscreen");
        }
    }
    if (!size || !full_screen) {
        error = "window-size or fullscreen is missing";
        return std::nullopt;
    }
    return RememberedWindow{*size, *full_screen};
}

std::string format_remembered_window(const RememberedWindow& window, const std::string& program) {
    return "# " + program + " remembers its window here; delete the file to forget it\n" +
           "window-size " + std::to_string(window.size.width) + "x" +
           std::to_string(window.size.height) + "\n" + "fullscreen " +
           (window.full_screen ? "yes" : "no") + "\n";
}

std::optional<RememberedWindow> load_remembered_window(const std::string& path,
                                                       const std::string& program) {
    if (path.empty()) return std::nullopt;
    errno = 0;
    std::ifstream file(path);
    if (!file) {
        if (errno != ENOENT) report(program, path + ": " + std::strerror(errno) + "; ignored");
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    auto window = parse_remembered_window(text.str(), error);
    if (!window) report(program, path + ": " + error + "; the file is ignored");
    return window;
}

void save_remembered_window(const std::string& path, const RememberedWindow& window,
                            const std::string& program) {
    if (path.empty()) return;
    const std::string text = format_remembered_window(window, program);
    std::string error;
    if (!make_folders(folder_of(path))) {
        error = folder_of(path) + ": " + std::strerror(errno);
    } else if (write_output_file(path, text.data(), text.size(), error)) {
        return;
    }
    report(program, "the window cannot be remembered: " + error);
}

}  // namespace sdl
