// Lines for standard error that never hold up whoever says them (messages.cpp).
#pragma once

#include <chrono>

#if defined(__GNUC__) && !defined(_WIN32)
#define SDL_MESSAGE_FORMAT(format_at, first_value_at) \
    __attribute__((format(printf, format_at, first_value_at)))
#else
#define SDL_MESSAGE_FORMAT(format_at, first_value_at)
#endif

namespace sdl {

// Says "PROGRAM: TEXT" on a line of standard error, TEXT formatted as by printf. The line is
// queued for a thread of its own that writes it, so a stream nobody reads (a terminal stopped
// with Ctrl+S, a pager at rest, a full pipe) never stops the caller; while the queue is full,
// a further line is dropped.
void say(const char* format, ...) SDL_MESSAGE_FORMAT(1, 2);
// The same with "PREFIX: " in place of the program's name.
void say_with_prefix(const char* prefix, const char* format, ...) SDL_MESSAGE_FORMAT(2, 3);
// Waits until every line said so far is written and standard output, when it is free, has
// put out what it holds, or until `limit` has passed; true when all went out in time.
bool messages_out_within(std::chrono::milliseconds limit);

}  // namespace sdl
