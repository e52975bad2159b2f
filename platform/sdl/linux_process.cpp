/*
 * Starts this same program again as a helper process and takes one line from its standard output
 * through a pipe. There is one helper at a time, held in two variables that the functions share
 * without a lock. helper_process_ready looks without waiting; helper_process_line waits up to a
 * limit and then ends the helper whatever came, so another line needs another start.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/program_info.h"
#include "platform/sdl/system_process.h"

namespace sdl {
namespace {

pid_t helper = -1;
int helper_output = -1;

}  // namespace

// True means only that the fork worked. A helper that then fails to start shows up later as output
// that ends without a line.
bool start_helper_process(const char* argument) {
    end_helper_process();
    int ends[2];
    // Close-on-exec drops both pipe ends in the helper; the copy that dup2 puts on descriptor 1
    // does not inherit the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Only what is safe between fork and exec. The helper dies with its parent, however
        // that ends, and a parent already gone is not waited for.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null_device = open("/dev/null", O_RDWR);
        if (null_device < 0 || dup2(null_device, 0) < 0 || dup2(null_device, 2) < 0 ||
            dup2(ends[1], 1) < 0) {
            _exit(127);
        }
        execl("/proc/self/exe", program_name, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end left open here, read would never report the end of the output after the helper
    // exits.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return false;
    }
    helper = child;
    helper_output = ends[0];
    return true;
}

std::optional<std::string> helper_process_line(std::chrono::milliseconds limit) {
    if (helper < 0) return std::nullopt;
    // A fixed deadline keeps interrupted or partial reads from extending the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text;
    bool whole = false;
    while (!whole) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait_for{helper_output, POLLIN, 0};
        const int ready = poll(&wait_for, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t got = read(helper_output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // ended without a line
        text.append(buffer, static_cast<std::size_t>(got));
        const auto end = text.find('\n');
        if (end != std::string::npos) {
            text.resize(end);
            whole = true;
        }
    }
    end_helper_process();
    if (!whole) return std::nullopt;
    return text;
}

// Also true once the helper has closed its output without a line, since poll reports the hang-up.
bool helper_process_ready() {
    if (helper < 0) return false;
    pollfd wait_for{helper_output, POLLIN, 0};
    return poll(&wait_for, 1, 0) > 0;
}

void end_helper_process() {
    if (helper < 0) return;
    close(helper_output);
    kill(helper, SIGKILL);
    // Collecting the killed process keeps it from staying behind as a zombie.
    while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
    }
    helper = -1;
    helper_output = -1;
}

}  // namespace sdl
