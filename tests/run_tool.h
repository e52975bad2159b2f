// Runs one of the build's tools as a child process, for tests of what it writes and says.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

// A scratch file's path, private to this process because the suites run side by side. The
// file goes when the object does.
class scratch_file {
  public:
    explicit scratch_file(const std::string& name)
        : path_("/tmp/intro_test_" + std::to_string(getpid()) + "_" + name) {}
    ~scratch_file() { std::remove(path_.c_str()); }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct tool_result {
    int exit_status;  // -1 when the tool did not exit normally
    std::string stderr_text;
};

// `arguments` are single-quoted for the shell, so they must not contain a quote.
inline tool_result run_tool(const std::string& tool, std::initializer_list<std::string> arguments) {
    const scratch_file log("tool_stderr.txt");
    std::string command = "'" + tool + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>'" + log.path() + "'";
    const int status = std::system(command.c_str());
    std::ifstream err(log.path());
    std::string text((std::istreambuf_iterator<char>(err)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}
