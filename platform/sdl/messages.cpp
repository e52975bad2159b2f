// Lines for standard error that never hold up whoever says them.
//
// A write to standard error waits for as long as the stream is full: a terminal stopped with
// Ctrl+S, a pager at rest, a pipe nobody reads. The thread that writes waits with it, and on
// the main thread that would be every key, the window and the end of the program. So saying a
// line only puts it into a queue; a thread of its own writes the queue out and waits for the
// stream when it must, and the end of the process waits for it no longer than a moment.
#include "platform/sdl/messages.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/printable_text.h"
#include "base/program_info.h"

namespace sdl {
namespace {

// Far more than a run says. A fixed buffer, so that saying a line never allocates: the end
// for want of memory says why too.
constexpr std::size_t queue_bytes = 16384;
constexpr std::size_t line_bytes = 512;
// What a stream that takes its bytes needs by far; the rest of the process's end waits no longer.
constexpr std::chrono::milliseconds exit_limit{250};

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;  // bytes queued, written, or standard output asked for
    char bytes[queue_bytes];
    std::size_t used = 0;
    std::uint64_t lines_queued = 0;
    std::uint64_t lines_written = 0;
    std::uint64_t output_flushes_asked = 0;
    std::uint64_t output_flushes_done = 0;
};
// Never destroyed: the writer may still wait for the stream while the process ends.
Queue& queue = *new Queue;

enum WriterState { none, starting, running, failed };
std::atomic<int> writer_state{none};

void write_out(const char* at, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const int n = _write(2, at, static_cast<unsigned>(size));
#else
        const ssize_t n = write(STDERR_FILENO, at, size);
#endif
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a stream that takes nothing more (its reader gone, a full disk)
        at += n;
        size -= static_cast<std::size_t>(n);
    }
}

// What standard output holds, unless another thread holds the stream (and may be stuck in it).
void flush_standard_output() {
#ifdef _WIN32
    std::fflush(stdout);  // Windows's C library has no way to try a stream's lock
#else
    if (ftrylockfile(stdout) == 0) {
        fflush_unlocked(stdout);
        funlockfile(stdout);
    }
#endif
}

void write_queue() {
    static char taken[queue_bytes];  // this thread's alone
    std::unique_lock lock(queue.mutex);
    while (true) {
        queue.changed.wait(lock, [] {
            return queue.used > 0 || queue.output_flushes_done < queue.output_flushes_asked;
        });
        const std::size_t bytes = queue.used;
        std::memcpy(taken, queue.bytes, bytes);
        queue.used = 0;
        const std::uint64_t lines = queue.lines_queued;
        const std::uint64_t flushes = queue.output_flushes_asked;
        lock.unlock();
        write_out(taken, bytes);
        if (flushes > queue.output_flushes_done) flush_standard_output();
        lock.lock();
        queue.lines_written = lines;
        queue.output_flushes_done = flushes;
        queue.changed.notify_all();
    }
}

void put_out_at_exit() {
    messages_out_within(exit_limit);
}

// Started by the first line, outside the queue's lock: making a thread allocates, and running
// out of memory there ends the process through messages_out_within.
bool writer_running() {
    int state = none;
    if (writer_state.compare_exchange_strong(state, starting)) {
        try {
            std::thread(write_queue).detach();
            std::atexit(put_out_at_exit);
            writer_state = running;
        } catch (const std::system_error&) {
            writer_state = failed;
        }
    }
    return writer_state != failed;
}

// What a line says may come from outside (a file name, a library's error): written printable
// (base/printable_text.h), so that nothing in it acts on the terminal.
void queue_line(const char* prefix, const char* format, va_list values) {
    char text[line_bytes];
    const int text_bytes = std::vsnprintf(text, sizeof text, format, values);
    if (text_bytes < 0) return;
    const bool cut = static_cast<std::size_t>(text_bytes) >= sizeof text;
    const std::string_view said(text, cut ? sizeof text - 1 : text_bytes);
    char line[line_bytes];
    const int prefix_bytes = std::snprintf(line, sizeof line, "%s: ", prefix);
    if (prefix_bytes < 0 || static_cast<std::size_t>(prefix_bytes) >= sizeof line - 1) return;
    std::size_t bytes = prefix_bytes;
    bytes += write_printable(said, cut ? said.size() - 1 : said.size(), line + bytes,
                             sizeof line - bytes - 1);  // and the line's end
    line[bytes++] = '\n';
    if (!writer_running()) {  // no thread to be had: the line is written here and now
        write_out(line, bytes);
        return;
    }
    {
        const std::lock_guard lock(queue.mutex);
        if (queue.used + bytes > queue_bytes) return;
        std::memcpy(queue.bytes + queue.used, line, bytes);
        queue.used += bytes;
        ++queue.lines_queued;
    }
    queue.changed.notify_all();
}

}  // namespace

void say(const char* format, ...) {
    va_list values;
    va_start(values, format);
    queue_line(program_name, format, values);
    va_end(values);
}

void say_with_prefix(const char* prefix, const char* format, ...) {
    va_list values;
    va_start(values, format);
    queue_line(prefix, format, values);
    va_end(values);
}

bool messages_out_within(std::chrono::milliseconds limit) {
    if (!writer_running()) {
        flush_standard_output();
        return true;
    }
    std::unique_lock lock(queue.mutex);
    const std::uint64_t lines = queue.lines_queued;
    const std::uint64_t flush = ++queue.output_flushes_asked;
    queue.changed.notify_all();
    return queue.changed.wait_for(lock, limit, [&] {
        return queue.lines_written >= lines && queue.output_flushes_done >= flush;
    });
}

}  // namespace sdl
