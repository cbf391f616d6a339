// What the window layer needs of Xlib and of the Wayland client library
// beyond SDL, reached through the copies that SDL loads. Private to the
// platform layer. Without support for either the calls do nothing.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace platform::native {

// Xlib's reason for refusing the display: empty when it opens, else the
// system's error of the connection or the server's refusal.
std::string XlibRefusal(const char* display);

// Replaces Xlib's error handler, which would end the process, with one that
// keeps the program going and reports each window (by its X id) that a
// request found destroyed.
void KeepXErrorsAlive(std::function<void(unsigned long xid)> windowGone);

// The X id of an SDL window on the x11 driver, else 0.
unsigned long X11WindowId(SDL_Window* window);

// True when the window is on the wayland driver and its connection to the
// compositor has failed (the compositor ended): no request on it can succeed.
bool WaylandConnectionLost(SDL_Window* window);

}  // namespace platform::native
