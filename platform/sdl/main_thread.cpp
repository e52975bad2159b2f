// The show on a thread of its own, and the main thread that serves it.
//
// The show's thread runs the program: the retrace clock, video memory, the DAC and the key
// reads are its alone. The main thread makes every SDL call. The show hands it the few calls
// that need SDL (set a video mode, detect, start and stop the music) and waits for each to be
// done; frames it only publishes, and never waits for them to be shown.
#include "platform/sdl/main_thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/program_info.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/opengl_probe.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/sdl_start.h"
#include "platform/sdl/system_process.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_title.h"

namespace sdl {
namespace {

struct Task {
    const std::function<void()>* work;
    bool* done;
};

std::mutex mutex;
std::condition_variable changed;  // a task queued or done, a frame published, the show ended
std::deque<Task> tasks;
bool woken = false;
bool show_running = false;
std::thread::id main_thread_id;
DesktopConfig config_given;

// Each frame wakes the main thread, which then handles the events too; while no frame arrives
// (the show paused, or not yet started), a key or a close is still seen within this time.
constexpr auto event_interval_with_window = std::chrono::milliseconds(25);
constexpr auto event_interval_without = std::chrono::milliseconds(50);

}  // namespace

const DesktopConfig& desktop_config() {
    return config_given;
}

bool show_has_own_thread() {
    const std::lock_guard lock(mutex);
    return show_running;
}

void run_on_main_thread(const std::function<void()>& work) {
    std::unique_lock lock(mutex);
    if (!show_running || std::this_thread::get_id() == main_thread_id) {
        lock.unlock();
        work();
        return;
    }
    bool done = false;
    tasks.push_back(Task{&work, &done});
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
}

void wake_main_thread() {
    {
        const std::lock_guard lock(mutex);
        woken = true;
    }
    changed.notify_all();
}

int run_desktop(const DesktopConfig& config, int (*program)()) {
    config_given = config;
    // The driver is asked while the program starts, before its first thread.
    if (config.display.renderer == Renderer::automatic) start_opengl_probe(config);
    remove_stale_screenshot_temporaries(screenshot_folder(config.config_folder, config.home),
                                        program_name);
    prepare_end_watchdog();
    prepare_sdl();
    main_thread_id = std::this_thread::get_id();
    int status = 0;
    show_running = true;
    std::thread show;
    try {
        show = std::thread([&] {
            const int result = program();
            if (result != 0) note_exit_status(result);  // a failure the watchdog must not hide
            const std::lock_guard lock(mutex);
            status = result;
            show_running = false;
            changed.notify_all();
        });
    } catch (const std::system_error& failure) {  // no memory left for the thread's stack
        say("the show cannot start: %s", failure.what());
        show_running = false;
        return 1;
    }
    while (true) {
        std::deque<Task> due;
        bool running = false;
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock,
                             display_open() ? event_interval_with_window : event_interval_without,
                             [] { return woken || !tasks.empty() || !show_running; });
            woken = false;
            due.swap(tasks);
            running = show_running;
        }
        for (const Task& task : due) {
            (*task.work)();
            const std::lock_guard lock(mutex);
            *task.done = true;
        }
        if (!due.empty()) changed.notify_all();
        if (!running) break;
        pump_events();
        show_state_in_title();
        present_newest_frame();
        if (frame_on_screen()) check_remembered_opengl_driver();
    }
    show.join();
    end_helper_process();   // a probe never asked for its answer (no window was opened)
    disarm_end_watchdog();  // all closed: nothing can hold the end up any more
    return display_failed() ? 1 : status;
}

}  // namespace sdl
