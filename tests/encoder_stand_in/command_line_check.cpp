// Windows: each list of awkward arguments joined by windows_command_line and read back by
// CommandLineToArgvW, as a started program's C runtime reads it, must be the list itself.
// Prints one line per list that comes back otherwise, and "N lists read back" at the end.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/system_files.h"
#include "tools/capture/windows_command_line.h"

int main() {
    const std::vector<std::vector<std::string>> lists = {
        {"-i", "pipe:0", "-video_size", "1280x960"},
        {""},
        {"two words", "tab\there", "new\nline"},
        {"a\"quote", "\"", "\"\"", "ends with a quote\""},
        {"C:\\folder\\", "C:\\folder with space\\", "\\\\server\\share\\"},
        {"back\\\\\"slashes", "\\\"", "\\\\", "trailing\\\\\\"},
        {"film – 画.mp4", "Z:\\tmp\\ü folder\\.film.mp4.part"},
    };
    const std::string program = "C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe";
    int failed = 0;
    for (const auto& list : lists) {
        const std::wstring line = path_from_utf8(windows_command_line(program, list)).wstring();
        int count = 0;
        wchar_t** read = CommandLineToArgvW(line.c_str(), &count);
        std::vector<std::string> back;
        for (int i = 0; i < count; ++i) back.push_back(utf8_from_path(read[i]));
        LocalFree(read);
        std::vector<std::string> expected{program};
        expected.insert(expected.end(), list.begin(), list.end());
        if (back != expected) {
            ++failed;
            std::printf("read back otherwise: %s\n", utf8_from_path(line).c_str());
        }
    }
    std::printf("%zu lists read back\n", lists.size() - failed);
    return failed == 0 ? 0 : 1;
}
