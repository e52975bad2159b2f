// What the desktop's window asks of the system itself, where SDL would wait or guess: of the X
// server or the Wayland session on Linux (linux_window.cpp), of nobody on Windows
// (windows_window.cpp). Off X11 each does what SDL alone would, but where it says otherwise.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sdl {

// The window's hints that only one system has (before any subsystem starts; see prepare_sdl).
// On a Wayland session, SDL's Wayland driver goes before its X11 one.
void set_window_system_hints();
// SDL_CreateWindow's flags that only one system wants: on Wayland, a buffer at the output's own
// scale (the compositor would scale and blur a window drawn at its logical size).
std::uint32_t window_system_flags();
// The window has a framebuffer of its own in memory, for SDL_GetWindowSurface (X11, Windows);
// SDL 2.26's Wayland driver has none and would make one out of a renderer at the window's
// logical size.
bool window_has_own_framebuffer();

// Gives the window the program's icon where the window itself must carry it (X11); on Windows
// the program's icon resource serves.
void set_window_icon(SDL_Window* window);
// Maps a window created hidden, without waiting for the map to be granted (SDL would wait).
void show_window_without_waiting(SDL_Window* window);
// The window is on the screen (SDL_WINDOWEVENT_SHOWN): without a window manager it takes the
// keyboard itself.
void window_shown(SDL_Window* window);
// A window manager runs on the window's X display (true off X11).
bool has_window_manager(SDL_Window* window);
// The display offers no way to a GPU, so that any OpenGL on it rasterises on the processor:
// an X server without DRI2, DRI3 or NVIDIA's GLX (Xvfb, Xvnc, xrdp), and no variable in the
// environment that makes the OpenGL library choose otherwise (indirect rendering, another
// Gallium driver, drivers from elsewhere, another vendor's library). Asked on a connection of
// its own, without loading any OpenGL library. False where it cannot tell (off X11).
bool display_offers_no_gpu();
// What identifies the graphics stack that OpenGL would run on, as text to be digested: the same
// while the same drivers serve, different once one is installed or removed, so that the
// renderer's choice can take what it learnt on it before (opengl_probe.h). On Windows the
// display adapters' names and device and driver versions, under Wine its version and the host's
// with what steers Mesa; empty on Linux, where the X server tells at once when there is no GPU.
std::string graphics_stack_identity();
// From now on an X server's refusal of a request (a GLX context it will not make, a window
// already gone) is said once and goes no further, and a broken connection (the server ended or
// was killed) is said and ends the show as Escape does, the program with status 1: Xlib's own
// handlers would end the process with exit() from inside whatever call found it, while the
// other threads still run. Before SDL starts, so that SDL's own handler passes errors on to
// ours. Nothing off X11.
void handle_x_errors();
// The connection of the window is the one whose loss ends the show; a connection lost before
// there is a window ends the process at once with status 1.
void watch_display_of(SDL_Window* window);
bool display_was_lost();
// Whether text mode leaves the window (and SDL's video) to the end of the process rather than
// destroying it: on Windows always, on X11 once the display is lost.
bool window_left_to_process_end();
// The X server's time of a raw key press event (SDL_SYSWMEVENT, enabled with the window).
std::optional<std::uint32_t> x_key_press_time(const SDL_SysWMmsg* message);

}  // namespace sdl
