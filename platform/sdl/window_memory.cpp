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
#include <filesystem>
#include <sstream>

#include "base/output_file.h"
#include "base/printable_text.h"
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

// What is at a name in a folder, read when it is a small regular file.
struct FileAtName {
    bool missing = false;  // nothing there (nor, ENOTDIR, a folder for it)
    std::string text;
    std::string problem;  // why it cannot be read as a regular file of at most 4096 bytes
    FileFacts facts;      // the file read
    bool read_only = false;
};

std::string larger_than_largest() {
    return "larger than " + std::to_string(largest_file_bytes) + " bytes";
}

#ifdef _WIN32
// Windows has no FIFO to wait on: the name is looked at, then the file read.
FileAtName read_file_at(const HeldFolder& folder, const std::string& name) {
    FileAtName at;
    const std::string path = path_in_folder(folder.path, name);
    at.facts = file_facts(path);
    at.missing = at.facts.type == FileType::missing;
    if (at.facts.type != FileType::regular) {
        at.problem = at.missing ? std::strerror(ENOENT) : "not a regular file";
        return at;
    }
    std::error_code error;
    const auto permissions = std::filesystem::status(path_from_utf8(path), error).permissions();
    at.read_only =
        (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    std::FILE* file = open_file(path, "rb");
    if (!file) {
        at.problem = std::strerror(errno);
        return at;
    }
    char bytes[largest_file_bytes + 1];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    if (std::ferror(file)) at.problem = std::strerror(errno);
    std::fclose(file);
    if (got > largest_file_bytes) at.problem = larger_than_largest();
    at.text.assign(bytes, std::min(got, largest_file_bytes));
    return at;
}
#else
// O_NOFOLLOW: the name's links were followed before, and one put there since is not.
// O_NONBLOCK: a FIFO in the file's place opens at once instead of waiting for a writer.
FileAtName read_file_at(const HeldFolder& folder, const std::string& name) {
    FileAtName at;
    const int file = !folder.held
                         ? -1
                         : openat(folder.descriptor, name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        at.missing = !folder.held || errno == ENOENT || errno == ENOTDIR;
        at.problem = errno == ELOOP ? "a link made while it was looked at" : std::strerror(errno);
        return at;
    }
    struct stat info {};
    if (fstat(file, &info) != 0) {
        at.problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        at.problem = "not a regular file";
    } else {
        at.facts = FileFacts{FileType::regular, info.st_dev, info.st_ino};
        // Root may write a file of mode 444 too; that mode still says it is not to be changed.
        at.read_only = (info.st_mode & S_IWUSR) == 0 ||
                       faccessat(folder.descriptor, name.c_str(), W_OK, AT_EACCESS) != 0;
        char bytes[largest_file_bytes + 1];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            const ssize_t n = read(file, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) at.problem = std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > largest_file_bytes) at.problem = larger_than_largest();
        at.text.assign(bytes, std::min(got, largest_file_bytes));
    }
    close(file);
    return at;
}
#endif

// The first line of every file this program has written.
std::string first_line_of_ours(const std::string& program) {
    return "# " + program + " remembers its window here";
}

// The rule for what is at the file's name, the same when the program starts and when the
// window closes. A link (settings kept elsewhere, linked into place) is followed to the file
// it stands for, whose folder is held in `folder` for a write that follows; `name` is the
// file's name there.
RememberedFile judge(const std::string& path, const std::string& program, HeldFolder& folder,
                     std::string& name) {
    RememberedFile judged;
    const std::string reached = followed_links(path);
    folder = hold_folder(folder_of(reached));
    name = name_of(reached);
    const FileAtName at = read_file_at(folder, name);
    judged.file = at.facts;
    const bool linked = reached != path;
    if (at.missing && !linked) return judged;  // SettingsFile::missing
    judged.kind = SettingsFile::left_alone;
    if (at.missing) {
        judged.reason = "a link to a file that is not there";
        return judged;
    }
    if (!at.problem.empty()) {
        judged.reason = at.problem;
        return judged;
    }
    std::string error;
    judged.window = parse_remembered_window(at.text, error);
    if (judged.window) {
        // A read-only file is read, never written: its mode says it is not to be changed.
        if (at.read_only) judged.reason = "read-only";
        if (!at.read_only) judged.kind = SettingsFile::ours;
        return judged;
    }
    judged.reason = error;
    if (!at.read_only && at.text.starts_with(first_line_of_ours(program))) {
        judged.kind = SettingsFile::damaged;
    } else {
        judged.unparsed = true;
    }
    return judged;
}

// A file of ours that no longer reads as one is put aside as NAME.unreadable beside it, never
// over another, so that a fresh one can take its place.
bool set_aside(const HeldFolder& folder, const std::string& name, const FileFacts& judged,
               std::string& error) {
    const std::string aside = name + ".unreadable";
    const std::string shown = path_in_folder(folder.path, aside);
    const FileFacts now = file_facts(path_in_folder(folder.path, name), false);
    if (now.device != judged.device || now.node != judged.node) {
        error = path_in_folder(folder.path, name) + ": changed while it was looked at";
        return false;
    }
#ifdef _WIN32
    const bool moved = rename_if_free(path_in_folder(folder.path, name), shown) == 0;
#else
    const bool moved = renameat2(folder.descriptor, name.c_str(), folder.descriptor, aside.c_str(),
                                 RENAME_NOREPLACE) == 0;
#endif
    if (!moved) error = shown + ": " + std::strerror(errno);
    return moved;
}

// The file written as a whole in `folder` under a temporary name, then put in place of the
// file `expected` while that is still there, or where nothing is (`expected` missing), never
// over anything else.
bool write_in_place_of(const HeldFolder& folder, const std::string& name, const std::string& text,
                       const FileFacts& expected, std::string& error) {
    const std::string shown = path_in_folder(folder.path, name);
    TemporaryFile temporary = create_temporary_in(folder, name);
    if (temporary.descriptor < 0) {
        error = shown + ": cannot create: " + std::strerror(errno);
        return false;
    }
    const auto write = [&](std::FILE* file, std::string&) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    };
    if (!fill_temporary(temporary, shown, write, error)) return false;
    const bool placed = expected.type == FileType::missing
                            ? place_temporary(temporary, Existing::keep)
                            : replace_if_unchanged(temporary, expected);
    const int place_errno = errno;
    discard_temporary(temporary);
    if (placed) return true;
    if (place_errno == EEXIST) {
        error = shown + ": another file took its place meanwhile; it is left as it is";
    } else {
        error = shown + ": cannot put the file in place: " + std::strerror(place_errno);
    }
    return false;
}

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
    std::optional<RememberedOpenGl> opengl;
    std::optional<bool> calm;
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
            if (!size) return problem(quoted_text(value) + " is not a window size such as 960x720");
        } else if (key == "fullscreen") {
            if (full_screen) return problem("fullscreen given twice");
            if (value != "yes" && value != "no") return problem("fullscreen is neither yes nor no");
            full_screen = value == "yes";
        } else if (key == "scaling") {
            if (scaling) return problem("scaling given twice");
            scaling = scaling_named(value);
            if (!scaling) return problem(quoted_text(value) + " is not " + scaling_choices());
        } else if (key == "sound") {
            if (sound) return problem("sound given twice");
            SoundMode mode{};
            if (!parse_sound_mode(value, mode))
                return problem(quoted_text(value) + " is not chip or card");
            sound = mode;
        } else if (key == "opengl-driver") {
            if (opengl) return problem("opengl-driver given twice");
            opengl = parse_remembered_opengl(value);
            if (!opengl)
                return problem(quoted_text(value) + " is not a stack's digest and a driver");
        } else if (key == "calm") {
            if (calm) return problem("calm given twice");
            if (value != "yes" && value != "no") return problem("calm is neither yes nor no");
            calm = value == "yes";
        } else {
            return problem(quoted_text(key) + " is not a setting of this file");
        }
    }
    if (!size || !full_screen) {
        error = "window-size or fullscreen is missing";
        return std::nullopt;
    }
    return RememberedWindow{*size, *full_screen, scaling, sound, opengl, calm};
}

std::string format_remembered_window(const RememberedWindow& window, const std::string& program) {
    return "# " + program + " remembers its window here; delete the file to forget it\n" +
           "window-size " + std::to_string(window.size.width) + "x" +
           std::to_string(window.size.height) + "\n" + "fullscreen " +
           (window.full_screen ? "yes" : "no") + "\n" +
           (window.scaling ? std::string("scaling ") + scaling_name(*window.scaling) + "\n" : "") +
           (window.sound ? std::string("sound ") + sound_mode_name(*window.sound) + "\n" : "") +
           (window.opengl ? "opengl-driver " + format_remembered_opengl(*window.opengl) + "\n"
                          : "") +
           (window.calm ? std::string("calm ") + (*window.calm ? "yes" : "no") + "\n" : "");
}

RememberedFile load_remembered_window(const std::string& path, const std::string& program) {
    if (path.empty()) return {};
    const std::string name = name_of(path);
    remove_stale_temporaries(folder_of(path), [&](const std::string& entry) {
        return final_name_of_temporary(entry) == name;
    });
    HeldFolder folder;
    std::string reached_name;
    RememberedFile file = judge(path, program, folder, reached_name);
    std::string error;
    switch (file.kind) {
        case SettingsFile::missing:
        case SettingsFile::ours:
            break;
        case SettingsFile::damaged:
            if (set_aside(folder, reached_name, file.file, error)) {
                report(program, path + ": " + file.reason + "; kept as " + reached_name +
                                    ".unreadable, and written anew when the window closes");
                file = RememberedFile{};  // nothing there now
            } else {
                report(program,
                       path + ": " + file.reason + "; ignored and left as it is (" + error + ")");
                file.kind = SettingsFile::left_alone;
            }
            break;
        case SettingsFile::left_alone:
            // A file not understood may be the user's: what is in it may matter to them.
            report(program, path + ": " + file.reason +
                                (file.unparsed ? "; the file is ignored and left as it is"
                                 : file.window ? "; read, and left as it is"
                                               : "; ignored and left as it is"));
            break;
    }
    release_folder(folder);
    return file;
}

void save_remembered_window(const std::string& path, const RememberedWindow& window,
                            const std::string& program, const RememberedFile& at_start) {
    if (path.empty()) return;
    // A window resized by hand beyond what the options allow is remembered at the nearest
    // size they allow, so that the next start takes it.
    RememberedWindow allowed = window;
    allowed.size.width = std::clamp(window.size.width, smallest_window.width, largest_window.width);
    allowed.size.height =
        std::clamp(window.size.height, smallest_window.height, largest_window.height);
    const std::string text = format_remembered_window(allowed, program);

    // Judged again on what is there now: anything may have been put at the name meanwhile.
    HeldFolder folder;
    std::string name;
    const RememberedFile now = judge(path, program, folder, name);
    std::string error;
    bool written = false;
    switch (now.kind) {
        case SettingsFile::left_alone:
            // Said once: what the start said already is not said again.
            if (now.kind != at_start.kind || now.reason != at_start.reason ||
                now.file.node != at_start.file.node || now.file.device != at_start.file.device) {
                report(program,
                       path + ": " + now.reason +
                           "; the window is not remembered, and the file is left as it is");
            }
            release_folder(folder);
            return;
        case SettingsFile::damaged:
            if (!set_aside(folder, name, now.file, error)) break;
            report(program, path + ": " + now.reason + "; kept as " + name +
                                ".unreadable, and written anew");
            [[fallthrough]];
        case SettingsFile::missing:
            if (!folder.held) {
                if (!make_folders(folder.path)) {
                    error = folder.path + ": " + std::strerror(errno);
                    break;
                }
                folder = hold_folder(folder.path);
            }
            [[fallthrough]];
        case SettingsFile::ours: {
            const FileFacts expected = now.kind == SettingsFile::ours ? now.file : FileFacts{};
            written = write_in_place_of(folder, name, text, expected, error);
            break;
        }
    }
    release_folder(folder);
    if (!written) report(program, "the window cannot be remembered: " + error);
}

}  // namespace sdl
