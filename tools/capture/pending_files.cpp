#include "tools/capture/pending_files.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/output_file.h"
#include "base/system_files.h"

namespace {

std::vector<std::string>& pending_paths() {
    static std::vector<std::string> paths;
    return paths;
}

volatile std::sig_atomic_t caught_signal = 0;

void remember_signal(int signal_number) {
    caught_signal = signal_number;
}

void forget(const std::string& temporary_path) {
    auto& paths = pending_paths();
    paths.erase(std::remove(paths.begin(), paths.end(), temporary_path), paths.end());
}

}  // namespace

std::string begin_pending_file(const std::string& final_path) {
    std::string temporary = temporary_path_for(final_path);
    pending_paths().push_back(temporary);
    return temporary;
}

bool complete_pending_file(const std::string& temporary_path, const std::string& final_path) {
    const bool renamed = rename_file(temporary_path, final_path) == 0;
    if (renamed) forget(temporary_path);
    return renamed;
}

void discard_all_pending_files() {
    for (const std::string& path : pending_paths()) remove_file(path);
    pending_paths().clear();
}

#ifdef _WIN32
// Windows's C library turns Ctrl+C into SIGINT and Ctrl+Break into SIGBREAK; a handler stays.
void catch_interrupt_signals() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGBREAK}) {
        std::signal(signal_number, remember_signal);
    }
}
#else
void catch_interrupt_signals() {
    struct sigaction action {};
    action.sa_handler = remember_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);  // a dead ffmpeg shows as a failed write instead
}
#endif

int interrupt_signal() {
    return caught_signal;
}
