// ffmpeg run as a child process, the one part of the video that differs between systems: how it
// is found on PATH, started with its arguments and a pipe into its standard input, waited for
// and stopped. Each system's half is linux_ffmpeg_process.cpp or windows_ffmpeg_process.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The running ffmpeg: its process id on Linux, its process handle on Windows; 0 for none.
using FfmpegProcess = std::intptr_t;

// True when an executable ffmpeg is found in a folder that PATH names (on Windows ffmpeg.exe,
// in the folders PATH names by their full path alone, never the current folder).
bool ffmpeg_available();

// Starts ffmpeg with `args` (its own name not among them). With `input` given, ffmpeg reads its
// standard input from a pipe whose writing end `*input` is then, a descriptor for
// write_unless_interrupted (system_interrupts.h); else from nothing. ffmpeg shares the tool's
// standard output and error, but not its Ctrl+C: an interrupt is the tool's, which then ends
// ffmpeg itself.
bool start_ffmpeg(const std::vector<std::string>& args, int* input, FfmpegProcess& process,
                  std::string& error);
// Closes the writing end of ffmpeg's input: it sees the end of its stream.
void close_ffmpeg_input(int input);
// Waits until ffmpeg ends; true when it ended well. An interrupt signal during the wait ends
// ffmpeg and the wait ("interrupted").
bool wait_for_ffmpeg(FfmpegProcess process, std::string& error);
// Ends ffmpeg at once and waits for it.
void end_ffmpeg(FfmpegProcess process);
