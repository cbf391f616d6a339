/*
 * Resolves the few Xlib and Wayland client functions it needs by name at run time, so the program
 * starts without linking to either library. The X11 half shares one library handle and one stored
 * callback, which the installed error handler calls. A missing library or symbol yields a null
 * pointer, which callers test before use.
 */
#include "native_x11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) || defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <dlfcn.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)

#include <cerrno>
#include <cstring>
#endif

namespace platform::native {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

void* Xlib()
{
  static void* const library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  return library;
}

// F must match the C function's real signature, since nothing checks the cast.
template <class F>
F XlibFunction(const char* name)
{
  void* xlib = Xlib();
  return xlib ? reinterpret_cast<F>(::dlsym(xlib, name)) : nullptr;
}

// Xlib's handler takes no user data, so the callback lives in a static.
std::function<void(unsigned long)>& GoneHandler()
{
  static std::function<void(unsigned long)> handler;
  return handler;
}

// A request on a window that someone else destroyed fails with one of these;
// every other error is left without effect.
int KeepXErrors(Display*, XErrorEvent* error)
{
  // The callback runs inside Xlib's error handling, so it must not send requests on that display.
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && GoneHandler())
    GoneHandler()(error->resourceid);
  return 0;
}

}  // namespace

std::string XlibRefusal(const char* display)
{
  const auto open = XlibFunction<Display* (*)(const char*)>("XOpenDisplay");
  const auto close = XlibFunction<int (*)(Display*)>("XCloseDisplay");
  if (!open || !close) return "Xlib cannot be loaded";
  // Clears any older error, which would otherwise be reported as this connection's.
  errno = 0;
  Display* connection = open(display);
  if (connection) {
    close(connection);
    return {};
  }
  return errno != 0 ? std::strerror(errno) : "the server refused the connection";
}

void KeepXErrorsAlive(std::function<void(unsigned long xid)> windowGone)
{
  using THandler = int (*)(Display*, XErrorEvent*);
  // Stored before the handler is installed, so the first error already finds it.
  GoneHandler() = std::move(windowGone);
  if (const auto set = XlibFunction<THandler (*)(THandler)>("XSetErrorHandler")) set(&KeepXErrors);
}

unsigned long X11WindowId(SDL_Window* window)
{
  SDL_SysWMinfo info;
  // SDL fills the structure only if the caller's version is set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

#else

std::string XlibRefusal(const char*) { return {}; }
void KeepXErrorsAlive(std::function<void(unsigned long)>) {}
unsigned long X11WindowId(SDL_Window*) { return 0; }

#endif

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
bool WaylandConnectionLost(SDL_Window* window)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display) return false;
  // Looked up once, on the first Wayland window; a failed lookup is kept too.
  static const auto getError = [] {
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<int (*)(wl_display*)>(::dlsym(library, "wl_display_get_error")) : nullptr;
  }();
  return getError && getError(info.info.wl.display) != 0;
}
#else
bool WaylandConnectionLost(SDL_Window*) { return false; }
#endif

}  // namespace platform::native
