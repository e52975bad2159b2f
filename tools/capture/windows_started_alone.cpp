// Windows: Explorer starts a console program in a console of its own, which closes with it.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "base/program_info.h"
#include "tools/capture/started_alone.h"

bool started_in_a_console_of_its_own() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;  // none but this program uses it
}

void show_how_to_use_it() {
    const std::string name = capture_program_name;
    const std::string text =
        name +
        " records the intro's show frame by frame, exactly: its frames as PNG files and its "
        "music as a WAV file.\n\n"
        "It is a command-line tool. Open a Command Prompt or PowerShell in its folder and run, "
        "for example:\n\n    " +
        name + " --seconds 20 --png frames --wav music.wav\n\n" + name +
        " --help lists every option. To watch the intro, run tornpaper.exe.";
    const std::wstring wide_text(text.begin(), text.end());  // all of it ASCII
    const std::wstring wide_title(name.begin(), name.end());
    MessageBoxW(nullptr, wide_text.c_str(), wide_title.c_str(), MB_OK | MB_ICONINFORMATION);
}
