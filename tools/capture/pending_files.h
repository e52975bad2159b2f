// Output files are written under a temporary name beside their final one and renamed when
// complete, so an interrupted or failed run never leaves a half-written file under a name the
// user asked for. Every temporary name in use is kept here so it can be removed on the way out.
#pragma once

#include <csignal>
#include <string>

// The temporary name for `final_path`, registered for removal.
std::string begin_pending_file(const std::string& final_path);
// Renames the temporary file to its final name; false (with errno set) when that fails.
bool complete_pending_file(const std::string& temporary_path, const std::string& final_path);
// Removes a temporary file now.
void discard_pending_file(const std::string& temporary_path);
// Removes every temporary file still registered.
void discard_all_pending_files();

// SIGINT and SIGTERM only set a flag; the recording checks it after every frame.
void catch_interrupt_signals();
int interrupt_signal();  // 0 while not interrupted
