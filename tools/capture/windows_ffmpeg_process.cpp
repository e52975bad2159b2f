// Windows: ffmpeg.exe found by SearchPathW in the folders PATH names by their full path, never
// in the current folder or the tool's own (which Windows would look in first for a bare name),
// and started by that path with CreateProcessW: its arguments joined as the C runtime parses
// them, its standard input a pipe or NUL, in a process group of its own, which a Ctrl+C at the
// console does not reach (the tool, interrupted, ends ffmpeg itself).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <vector>

#include "base/system_files.h"
#include "tools/capture/ffmpeg_process.h"
#include "tools/capture/system_interrupts.h"
#include "tools/capture/windows_command_line.h"

namespace {

std::wstring wide(const std::string& text) {
    return path_from_utf8(text).wstring();
}

std::string last_error() {
    return "Windows error " + std::to_string(GetLastError());
}

// "C:\..." or "\\server\...": a relative folder would be read from the current one.
bool absolute_folder(const std::wstring& folder) {
    return (folder.size() >= 3 && std::iswalpha(folder[0]) && folder[1] == L':' &&
            (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

// PATH's folders given by their full path, joined by ';' as SearchPathW takes them.
std::wstring absolute_path_folders() {
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return L"";
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    std::wstring folders;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
            folder = folder.substr(1, folder.size() - 2);
        }
        if (absolute_folder(folder)) folders += (folders.empty() ? L"" : L";") + folder;
        start = end + 1;
    }
    return folders;
}

// The full path of the ffmpeg.exe PATH leads to, or empty.
std::wstring ffmpeg_path() {
    const std::wstring folders = absolute_path_folders();
    if (folders.empty()) return L"";
    std::vector<wchar_t> found(32768);
    const DWORD length = SearchPathW(folders.c_str(), L"ffmpeg.exe", nullptr,
                                     static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0 || length >= found.size()) return L"";
    const DWORD attributes = GetFileAttributesW(found.data());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return L"";
    }
    return std::wstring(found.data(), length);
}

// An inheritable copy of one of the tool's standard handles, or null where it has none.
HANDLE inheritable_copy(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

void close_handles(std::initializer_list<HANDLE> handles) {
    for (const HANDLE handle : handles) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

}  // namespace

bool ffmpeg_available() {
    return !ffmpeg_path().empty();
}

bool start_ffmpeg(const std::vector<std::string>& args, int* input, FfmpegProcess& process,
                  std::string& error) {
    const std::wstring program = ffmpeg_path();
    if (program.empty()) {
        error = "cannot run ffmpeg: no ffmpeg.exe on PATH";
        return false;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (input != nullptr) {
        if (!CreatePipe(&read_end, &write_end, &inheritable, 1 << 20)) {
            error = "cannot make a pipe to ffmpeg: " + last_error();
            return false;
        }
        SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);  // the tool's end alone
    } else {
        read_end = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr);
    }
    const HANDLE output = inheritable_copy(STD_OUTPUT_HANDLE);
    const HANDLE errors = inheritable_copy(STD_ERROR_HANDLE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    std::wstring command_line = wide(windows_command_line(utf8_from_path(program), args));
    PROCESS_INFORMATION started{};
    const bool ran =
        CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started) != 0;
    if (!ran) error = "cannot run ffmpeg (" + utf8_from_path(program) + "): " + last_error();
    close_handles({read_end, output, errors});
    if (!ran) {
        close_handles({write_end});
        return false;
    }
    CloseHandle(started.hThread);
    process = reinterpret_cast<FfmpegProcess>(started.hProcess);
    if (input != nullptr) {
        // The frames go as bytes: a descriptor in text mode would turn each 10 into 13 10.
        *input = _open_osfhandle(reinterpret_cast<std::intptr_t>(write_end), _O_WRONLY | _O_BINARY);
        if (*input < 0) {
            close_handles({write_end});
            end_ffmpeg(process);
            process = 0;
            error = "cannot write to ffmpeg's pipe";
            return false;
        }
        _setmode(*input, _O_BINARY);
    }
    return true;
}

void close_ffmpeg_input(int input) {
    _close(input);
}

void end_ffmpeg(FfmpegProcess process) {
    const auto handle = reinterpret_cast<HANDLE>(process);
    TerminateProcess(handle, 1);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
}

// The wait looks at the interrupt flag every few milliseconds, so that a Ctrl+C that came
// before it began still ends ffmpeg.
bool wait_for_ffmpeg(FfmpegProcess process, std::string& error) {
    const auto handle = reinterpret_cast<HANDLE>(process);
    for (;;) {
        const DWORD waited = WaitForSingleObject(handle, 5);
        if (waited == WAIT_OBJECT_0) break;
        if (waited == WAIT_FAILED) {
            error = "waiting for ffmpeg: " + last_error();
            CloseHandle(handle);
            return false;
        }
        if (interrupt_signal() != 0) {
            end_ffmpeg(process);
            error = "interrupted";
            return false;
        }
    }
    DWORD status = 1;
    GetExitCodeProcess(handle, &status);
    CloseHandle(handle);
    if (status == 0) return true;
    error = "ffmpeg failed (see its messages above)";
    return false;
}
