// The window on Windows: SDL maps it without waiting on anyone, a window manager is always
// there, no display connection can be lost, key events carry no X server time, and the display
// adapters name the graphics stack.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "platform/sdl/desktop.h"
#include "platform/sdl/system_window.h"

namespace sdl {
namespace {

// Digested only, never shown: each UTF-16 unit as its two bytes.
void append_wide(std::string& text, const wchar_t* wide) {
    for (; *wide; ++wide) {
        text += static_cast<char>(*wide & 0xff);
        text += static_cast<char>(*wide >> 8);
    }
    text += '\n';
}

// A display adapter's driver version, from its key in the registry ("\Registry\Machine\..."),
// which an installed or updated driver changes.
void append_driver_version(std::string& text, const wchar_t* device_key) {
    const wchar_t* machine = L"\\Registry\\Machine\\";
    const std::size_t prefix = std::wcslen(machine);
    if (_wcsnicmp(device_key, machine, prefix) != 0) return;
    for (const wchar_t* value : {L"DriverVersion", L"ProviderName"}) {
        wchar_t data[256] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, device_key + prefix, value, RRF_RT_REG_SZ, nullptr,
                         data, &size) == ERROR_SUCCESS) {
            append_wide(text, data);
        }
    }
}

}  // namespace

// Wine names a display adapter it cannot see through "Wine Adapter": there the host's OpenGL,
// its Mesa and X server, make the stack, and Mesa's variables in the environment steer it.
std::string graphics_stack_identity() {
    std::string identity;
    DISPLAY_DEVICEW adapter{};
    adapter.cb = sizeof adapter;
    for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &adapter, 0); ++i) {
        append_wide(identity, adapter.DeviceString);
        append_wide(identity, adapter.DeviceID);
        append_driver_version(identity, adapter.DeviceKey);
    }
    if (identity.empty()) return identity;  // no adapter to name
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    using WineVersion = const char*(CDECL*)();
    using HostVersion = void(CDECL*)(const char**, const char**);
    // GetProcAddress's type stands for any function's; void(*)() passes it on without a warning.
    using AnyFunction = void (*)();
    const auto wine_version = reinterpret_cast<WineVersion>(
        reinterpret_cast<AnyFunction>(GetProcAddress(ntdll, "wine_get_version")));
    const auto host_version = reinterpret_cast<HostVersion>(
        reinterpret_cast<AnyFunction>(GetProcAddress(ntdll, "wine_get_host_version")));
    if (wine_version) identity += std::string("wine ") + wine_version() + "\n";
    if (host_version) {
        const char* system = nullptr;
        const char* release = nullptr;
        host_version(&system, &release);
        identity += std::string(system ? system : "") + " " + (release ? release : "") + "\n";
    }
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE",
          "LIBGL_ALWAYS_INDIRECT", "LIBGL_DRIVERS_PATH", "MESA_LOADER_DRIVER_OVERRIDE",
          "__GLX_VENDOR_LIBRARY_NAME", "DRI_PRIME", "__NV_PRIME_RENDER_OFFLOAD"}) {
        const char* value = std::getenv(name);
        identity += std::string(name) + "=" + (value ? value : "") + "\n";
    }
    return identity;
}

void set_window_system_hints() {
    // The window's icon is the program's own (its first icon resource), in the title bar and on
    // the taskbar.
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
}

void set_window_app_id() {}  // Windows knows a program by its executable

std::uint32_t window_system_flags() {
    return 0;  // the manifest's DPI awareness gives the window its pixels
}

bool window_has_own_framebuffer() {
    return true;
}

void show_window_without_waiting(SDL_Window* window) {
    SDL_ShowWindow(window);
}

void set_window_icon(SDL_Window*) {}  // the .exe's icon resource is the window's

void window_shown(SDL_Window*) {}

bool has_window_manager(SDL_Window*) {
    return true;
}

bool display_offers_no_gpu() {
    return false;
}

// A window on Windows has no connection to a server that could break under it.
void handle_x_errors() {}
void watch_display_of(SDL_Window*) {}
bool display_was_lost() {
    return false;
}

// Windows takes a process's windows away as it ends. Hiding or destroying one first may wait:
// Wine without a window manager waits two seconds for the withdrawal of each window it hides,
// which nobody grants, and the end of the show would look like a stall.
bool window_left_to_process_end() {
    return true;
}

std::optional<std::uint32_t> x_key_press_time(const SDL_SysWMmsg*) {
    return std::nullopt;
}

}  // namespace sdl
