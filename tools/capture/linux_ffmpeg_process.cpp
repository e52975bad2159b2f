// Linux: ffmpeg found on PATH as the shell finds it, and started by posix_spawnp in a process
// group of its own (so a Ctrl-C at the terminal reaches only this tool, which then ends ffmpeg
// itself), its standard input a pipe or /dev/null.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/capture/ffmpeg_process.h"
#include "tools/capture/system_interrupts.h"

extern char** environ;

namespace {

// With `stdin_fd` >= 0 that descriptor becomes ffmpeg's standard input.
bool spawn_ffmpeg(const std::vector<std::string>& args, int stdin_fd, pid_t& pid,
                  std::string& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("ffmpeg"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int result = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error = std::string("cannot run ffmpeg: ") + std::strerror(result);
        return false;
    }
    return true;
}

}  // namespace

bool ffmpeg_available() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool start_ffmpeg(const std::vector<std::string>& args, int* input, FfmpegProcess& process,
                  std::string& error) {
    int fds[2] = {-1, -1};
    if (input != nullptr && pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = -1;
    const bool spawned = spawn_ffmpeg(args, fds[0], pid, error);
    if (input == nullptr) {
        process = spawned ? pid : 0;
        return spawned;
    }
    close(fds[0]);
    if (!spawned) {
        close(fds[1]);
        return false;
    }
    // This end is the tool's alone: it waits for room in write_unless_interrupted, not in write.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    // A pipe of the largest size a user may set (1 MB by default) takes a 1280 x 960 frame in
    // two writes rather than 28 of 64 KB, each one a wake-up of ffmpeg; smaller, it still works.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    *input = fds[1];
    process = pid;
    return true;
}

void close_ffmpeg_input(int input) {
    close(input);
}

// SIGTERM first, with SIGCONT for one that was stopped, and SIGKILL for one that has not ended
// a few seconds later.
void end_ffmpeg(FfmpegProcess process) {
    const auto pid = static_cast<pid_t>(process);
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    int status = 0;
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended >= 0) {
        pollfd end{.fd = ended, .events = POLLIN, .revents = 0};
        while (poll(&end, 1, 3000) < 0 && errno == EINTR) {
        }
        close(ended);
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// ffmpeg runs in a process group of its own and would otherwise go on writing after this tool
// has gone. The wait polls the signal flag every few milliseconds rather than relying on a
// blocking waitpid being interrupted, so a signal that came before the wait began is still
// seen and still ends ffmpeg.
bool wait_for_ffmpeg(FfmpegProcess process, std::string& error) {
    const auto pid = static_cast<pid_t>(process);
    int status = 0;
    for (;;) {
        const pid_t waited = waitpid(pid, &status, WNOHANG);
        if (waited == pid) break;
        if (waited < 0 && errno != EINTR) {
            error = std::string("waiting for ffmpeg: ") + std::strerror(errno);
            return false;
        }
        if (interrupt_signal() != 0) {
            end_ffmpeg(process);
            error = "interrupted";
            return false;
        }
        usleep(5000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "ffmpeg failed (see its messages above)";
    return false;
}
