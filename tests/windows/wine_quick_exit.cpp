// Preloaded into the Wine processes of the tests: a Windows process that has ended goes at once,
// as it does on Windows, without the Unix libraries' exit handlers. Wine's server kills a process
// that is still there a second after it ended itself, and on a loaded machine the handlers of
// the OpenGL driver and its compiler take longer than that: the test would see a kill (status
// 137) where the program had ended with a status of its own. Other programs exit as they would.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool in_a_wine_process() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return false;
    exe[length] = '\0';
    const char* slash = std::strrchr(exe, '/');
    const char* name = slash ? slash + 1 : exe;
    return std::strcmp(name, "wine64-preloader") == 0 || std::strcmp(name, "wine64") == 0;
}

}  // namespace

extern "C" [[noreturn]] void exit(int status) noexcept {
    static const bool wine_process = in_a_wine_process();
    if (wine_process) {
        std::fflush(nullptr);
        _exit(status);
    }
    using Exit = void (*)(int);
    reinterpret_cast<Exit>(dlsym(RTLD_NEXT, "exit"))(status);
    _exit(status);  // the C library's exit does not return
}
