/*
 * Runs a second copy of the program's own executable as a windowless helper, given one argument
 * string, and reads its standard output through a pipe. Starting fills handles that the other
 * functions share; readiness can then be polled without waiting, and fetching the line ends the
 * helper whatever the outcome, so each start yields at most one answer. Starting again ends a
 * helper still held. The handles have no lock, so calls must not overlap between threads.
 */
#include <windows.h>

#include <string>

#include "platform/sdl/system_process.h"

namespace sdl {
namespace {

HANDLE helper = nullptr;
HANDLE helper_output = nullptr;
// Closed with the program however it ends, and the helper with it.
HANDLE helper_job = nullptr;

}  // namespace

bool start_helper_process(const char* argument) {
    end_helper_process();
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer's size means the path was cut off, so the buffer doubles, from
    // 260 to 520 and on, until it fits.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    if (length == 0) return false;
    path.resize(length);
    // The quotes keep a path with spaces in one piece; the argument goes in unquoted, so spaces
    // would split it.
    std::wstring command = L"\"" + path + L"\" ";
    for (const char* c = argument; *c; ++c) command += static_cast<wchar_t>(*c);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return false;
    // Both ends were created inheritable; the helper should get only the write end.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE null_device =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_device;
    startup.hStdOutput = write_end;
    startup.hStdError = null_device;
    PROCESS_INFORMATION process{};
    // Suspended, so that the helper is in the job before it runs any code.
    const BOOL started =
        CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    // While this copy stayed open, the pipe would not report its end after the helper exits.
    CloseHandle(write_end);
    if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
    if (!started) {
        CloseHandle(read_end);
        return false;
    }
    if (!helper_job) {
        helper_job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (helper_job) {
            SetInformationJobObject(helper_job, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        }
    }
    if (helper_job) AssignProcessToJobObject(helper_job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    helper = process.hProcess;
    helper_output = read_end;
    return true;
}

std::optional<std::string> helper_process_line(std::chrono::milliseconds limit) {
    if (!helper) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text;
    bool whole = false;
    // An anonymous pipe has no waiting with a time limit: what it holds is looked at while the
    // helper runs, in short waits for its end.
    while (!whole && std::chrono::steady_clock::now() < deadline) {
        DWORD available = 0;
        if (!PeekNamedPipe(helper_output, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available == 0) {
            // The second peek catches output written between the first peek and the helper's exit.
            if (WaitForSingleObject(helper, 5) == WAIT_OBJECT_0 &&
                PeekNamedPipe(helper_output, nullptr, 0, nullptr, &available, nullptr) &&
                available == 0) {
                break;  // ended without a line
            }
            continue;
        }
        char buffer[256];
        DWORD got = 0;
        if (!ReadFile(helper_output, buffer, available < sizeof buffer ? available : sizeof buffer,
                      &got, nullptr) ||
            got == 0) {
            break;
        }
        text.append(buffer, got);
        // Anything after the first newline is dropped: "ok\r\nmore" gives "ok".
        const auto end = text.find('\n');
        if (end != std::string::npos) {
            text.resize(end);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            whole = true;
        }
    }
    end_helper_process();
    if (!whole) return std::nullopt;
    return text;
}

bool helper_process_ready() {
    if (!helper) return false;
    DWORD available = 0;
    // A broken pipe or an ended helper counts as ready too, as there is nothing left to wait for.
    return !PeekNamedPipe(helper_output, nullptr, 0, nullptr, &available, nullptr) ||
           available > 0 || WaitForSingleObject(helper, 0) == WAIT_OBJECT_0;
}

void end_helper_process() {
    if (!helper) return;
    CloseHandle(helper_output);
    TerminateProcess(helper, 1);
    WaitForSingleObject(helper, 1000);  // bounded: the end is on its way
    CloseHandle(helper);
    helper = nullptr;
    helper_output = nullptr;
}

}  // namespace sdl
