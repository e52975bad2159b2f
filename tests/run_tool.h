// Runs one of the build's programs as a child process, for the tests of what it writes, says
// and does when it is interrupted: its arguments as they are (no shell between), its standard
// error kept for the test, a run that hangs killed once it takes far longer than any healthy
// one would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

// A scratch path in the test's temporary folder, private to this process because the suites
// run side by side. The file goes when the object does.
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& name)
        : path_((std::filesystem::path(testing::TempDir()) /
                 ("intro_test_" + std::to_string(getpid()) + "_" + name))
                    .string()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A new folder of its own in the test's temporary folder; the test removes it.
inline std::filesystem::path make_scratch_directory() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "scratch-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

struct ToolRun {
    int exit_status = -1;
    int signal_number = 0;  // set when the program was killed by a signal
    std::string error_text;
};

// What a run of the program gets besides its arguments.
struct ToolSetting {
    std::vector<std::string> environment{};  // NAME=VALUE, in place of the test's own
    std::filesystem::path stdout_file = "/dev/null";
    std::filesystem::path directory = ".";  // where it runs
    std::vector<std::string> wrapper{};     // a program, found on PATH, that runs this one
};

// Starts `program` (a path, or a name looked up on PATH) with `arguments`; its standard error
// goes to `stderr_file`.
inline pid_t spawn_program(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& stderr_file,
                           const ToolSetting& setting = {}) {
    std::vector<std::string> strings = setting.wrapper;
    strings.push_back(program.string());
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_strings = setting.environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const auto given = [&](const std::string& s) {
            return entry.substr(0, entry.find('=') + 1) == s.substr(0, s.find('=') + 1);
        };
        if (std::none_of(setting.environment.begin(), setting.environment.end(), given)) {
            env_strings.emplace_back(entry);
        }
    }
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, setting.directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setting.stdout_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0)
        << program;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the program started as `pid` to end and takes its standard error from
// `stderr_file`, which goes. A run that has not ended long after any healthy one would is
// killed and fails the test.
inline ToolRun wait_for_program(pid_t pid, const std::filesystem::path& stderr_file) {
    ToolRun run;
    int status = 0;
    // A pidfd becomes readable when the process ends, so the wait wakes at the end itself.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    EXPECT_GE(ended, 0) << std::strerror(errno);
    if (ended >= 0) {
        pollfd end{.fd = ended, .events = POLLIN, .revents = 0};
        poll(&end, 1, 120'000);
        close(ended);
    }
    pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == 0) {
        ADD_FAILURE() << "the program did not end";
        kill(pid, SIGKILL);
        waited = waitpid(pid, &status, 0);
    }
    EXPECT_EQ(waited, pid);
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal_number = WTERMSIG(status);
    std::ifstream in(stderr_file);
    run.error_text.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(stderr_file);
    return run;
}

// Runs `program` to its end.
inline ToolRun run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const ToolSetting& setting = {}) {
    static std::atomic<int> runs{0};
    const ScratchFile stderr_file("stderr_" + std::to_string(runs++));
    return wait_for_program(spawn_program(program, arguments, stderr_file.path(), setting),
                            stderr_file.path());
}

// Every name under `dir`, relative to it, in order: what a run left behind.
inline std::vector<std::string> names_under(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        names.push_back(std::filesystem::relative(entry.path(), dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
