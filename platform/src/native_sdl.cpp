#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "native.h"
#include "platform/forms.h"
#include "platform/kernel.h"
#include "platform/presented_frame.h"
#include "platform/sysutils.h"

namespace platform::native {

namespace {

class Window : public WindowObject {
 public:
  Window* Parent = nullptr;
  std::vector<Window*> Children;
  std::function<void()> Hook;
  SDL_Window* Sdl = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The frame when SDL's window surface cannot hold it itself.
  std::vector<std::uint32_t> Pixels;
  // The window surface last taken as the frame.
  SDL_Surface* Adopted = nullptr;
  bool Shown = false;

  std::int32_t ClientWidth() const override { return Width; }
  std::int32_t ClientHeight() const override { return Height; }
  std::uint32_t* Frame() override;
  void Present(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;

 private:
  SDL_Surface* DirectSurface();
};

std::vector<Window*>& AllWindows()
{
  static std::vector<Window*> windows;
  return windows;
}

std::deque<TEvent>& Pending()
{
  static std::deque<TEvent> pending;
  return pending;
}

Window* Find(HWND handle)
{
  auto& all = AllWindows();
  const auto it = std::find(all.begin(), all.end(), static_cast<Window*>(handle));
  return it == all.end() ? nullptr : *it;
}

Window* FindSdl(std::uint32_t id)
{
  for (Window* w : AllWindows())
    if (w->Sdl && SDL_GetWindowID(w->Sdl) == id) return w;
  return nullptr;
}

void InitVideo()
{
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  // The window surface path needs no OpenGL; without this hint SDL probes it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
  // Without a display SDL may settle on a driver that shows nothing; that is
  // only wanted when someone asked for it by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(requested && *requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Cannot open a window: there is no display (is DISPLAY set?)");
  }
}

// SDL's window surface, when it can be the frame itself: 32-bit pixels in
// the frame's byte order, rows of exactly the client width, no locking. Then
// drawing on the window's context writes what SDL shows, and a frame costs one
// copy to the screen. A surface taken over starts with what the frame's own
// store holds; SDL makes a new one only after a resize, which asks for a paint.
SDL_Surface* Window::DirectSurface()
{
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl);
  if (!surface || SDL_MUSTLOCK(surface) || surface->w != Width || surface->h != Height || surface->pitch != Width * 4 ||
      (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
    return nullptr;
  if (surface != Adopted) {
    Adopted = surface;
    std::memcpy(surface->pixels, Pixels.data(), Pixels.size() * 4);
  }
  return surface;
}

std::uint32_t* Window::Frame()
{
  if (!Sdl) return nullptr;
  if (SDL_Surface* surface = DirectSurface()) return static_cast<std::uint32_t*>(surface->pixels);
  return Pixels.data();
}

void Window::Present(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  if (!Sdl || !Shown) return;
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl);
  if (!surface) return;
  if (surface == Adopted) {
    // The frame is the surface: only tell SDL what changed.
    const SDL_Rect rect{x, y, w, h};
    SDL_UpdateWindowSurfaceRects(Sdl, &rect, 1);
    return;
  }
  x = std::max(x, 0), y = std::max(y, 0);
  w = std::min({w, Width - x, surface->w - x});
  h = std::min({h, Height - y, surface->h - y});
  if (w <= 0 || h <= 0) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* dst = static_cast<std::uint8_t*>(surface->pixels) + std::int64_t{y} * surface->pitch +
              std::int64_t{x} * surface->format->BytesPerPixel;
  const std::uint32_t* src = Pixels.data() + std::int64_t{y} * Width + x;
  const auto format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    for (std::int32_t row = 0; row < h; ++row)
      std::memcpy(dst + std::int64_t{row} * surface->pitch, src + std::int64_t{row} * Width, std::size_t(w) * 4);
  } else {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, src, Width * 4, format, dst, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect rect{x, y, w, h};
  SDL_UpdateWindowSurfaceRects(Sdl, &rect, 1);
}

std::uint16_t VirtualKey(SDL_Keycode key)
{
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint16_t>(VK_F1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    default: return 0;
  }
}

bool Translate(const SDL_Event& e, TEvent& out)
{
  out = TEvent{};
  switch (e.type) {
    case SDL_QUIT: {
      // The last window was asked to close.
      for (Window* w : AllWindows())
        if (w->Sdl) {
          out.Kind = TEventKind::Close;
          out.Window = w;
          return true;
        }
      return false;
    }
    case SDL_KEYDOWN: {
      // A key can arrive before SDL has seen the focus move to the window;
      // it then names no window and belongs to the shown one.
      Window* w = e.key.windowID ? FindSdl(e.key.windowID) : nullptr;
      if (!w && e.key.windowID == 0)
        for (Window* candidate : AllWindows())
          if (candidate->Sdl && candidate->Shown) w = candidate;
      if (!w) return false;
      out.Kind = TEventKind::KeyDown;
      out.Window = w;
      out.Key = VirtualKey(e.key.keysym.sym);
      out.Shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      out.Ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      out.Alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      return true;
    }
    case SDL_WINDOWEVENT: {
      Window* w = FindSdl(e.window.windowID);
      if (!w) return false;
      out.Window = w;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: out.Kind = TEventKind::Paint; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.Kind = TEventKind::Activate; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.Kind = TEventKind::Deactivate; return true;
        case SDL_WINDOWEVENT_CLOSE: out.Kind = TEventKind::Close; return true;
        default: return false;
      }
    }
    default: return false;
  }
}

}  // namespace

HWND CreateTopLevel(const TWindowParams& params)
{
  InitVideo();
  auto window = std::make_unique<Window>();
  window->Width = std::max(params.ClientWidth, 1);
  window->Height = std::max(params.ClientHeight, 1);
  window->Pixels.assign(std::size_t(window->Width) * window->Height, 0);
  std::uint32_t flags = SDL_WINDOW_HIDDEN;
  if (params.Borderless) flags |= SDL_WINDOW_BORDERLESS;
  const int x = params.Centred ? SDL_WINDOWPOS_CENTERED : params.Left;
  const int y = params.Centred ? SDL_WINDOWPOS_CENTERED : params.Top;
  window->Sdl = SDL_CreateWindow(params.Caption.c_str(), x, y, window->Width, window->Height, flags);
  if (!window->Sdl) throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
  AllWindows().push_back(window.get());
  return window.release();
}

HWND CreateChild(HWND parent)
{
  auto window = std::make_unique<Window>();
  if (Window* p = Find(parent)) {
    window->Parent = p;
    p->Children.push_back(window.get());
  }
  AllWindows().push_back(window.get());
  return window.release();
}

void DestroyWindow(HWND handle)
{
  Window* w = Find(handle);
  if (!w) return;
  while (!w->Children.empty()) DestroyWindow(w->Children.back());
  if (w->Parent) {
    auto& siblings = w->Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  }
  auto& all = AllWindows();
  all.erase(std::remove(all.begin(), all.end(), w), all.end());
  ForgetWindow(w);
  if (w->Sdl) SDL_DestroyWindow(w->Sdl);
  auto hook = std::move(w->Hook);
  delete w;
  if (hook) hook();
}

void SetDestroyHook(HWND handle, std::function<void()> hook)
{
  if (Window* w = Find(handle)) w->Hook = std::move(hook);
}

void ShowWindow(HWND handle, bool show)
{
  Window* w = Find(handle);
  if (!w || !w->Sdl || w->Shown == show) return;
  w->Shown = show;
  if (show) {
    SDL_ShowWindow(w->Sdl);
    // Drivers without a window manager report no focus: the shown window is
    // the active one.
    if (!HasDisplay()) Pending().push_back(TEvent{TEventKind::Activate, w});
    Pending().push_back(TEvent{TEventKind::Paint, w});
  } else {
    SDL_HideWindow(w->Sdl);
  }
}

void SetWindowIcon(HWND handle, std::int32_t width, std::int32_t height, const std::uint32_t* pixels)
{
  Window* w = Find(handle);
  if (!w || !w->Sdl || !pixels) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(w->Sdl, icon);
  SDL_FreeSurface(icon);
}

bool PollEvent(TEvent& event)
{
  if (!Pending().empty()) {
    event = Pending().front();
    Pending().pop_front();
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (Translate(e, event)) return true;
  return false;
}

bool WaitEvent(TEvent& event, std::uint32_t timeout)
{
  const std::uint32_t start = GetTickCount();
  while (!PollEvent(event)) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      event = TEvent{TEventKind::Quit};
      return true;
    }
    // Slices of at most 100 ms, so that a clock other than SDL's is followed.
    std::uint32_t slice = 100;
    if (timeout != kWaitForever) {
      const std::uint32_t elapsed = GetTickCount() - start;
      if (elapsed >= timeout) return false;
      slice = std::min(slice, timeout - elapsed);
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(slice)) && Translate(e, event)) return true;
  }
  return true;
}

void PostQuit() { Pending().push_back(TEvent{TEventKind::Quit}); }

std::string VideoDriver()
{
  const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

bool HasDisplay()
{
  const std::string driver = VideoDriver();
  return !driver.empty() && driver != "dummy" && driver != "offscreen";
}

void ShowErrorBox(const std::string& title, const std::string& message)
{
  if (HasDisplay()) {
    SDL_Window* parent = nullptr;
    for (Window* w : AllWindows())
      if (w->Sdl && w->Shown) parent = w->Sdl;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), parent) == 0) return;
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
}

void UseHeadless()
{
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

void Shutdown()
{
  while (!AllWindows().empty()) DestroyWindow(AllWindows().back());
  Pending().clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform::native

namespace platform {

TPresentedFrame PresentedFrame(HWND handle)
{
  native::Window* w = native::Find(handle);
  if (!w || !w->Sdl || !w->Shown) return {};
  SDL_Surface* surface = SDL_GetWindowSurface(w->Sdl);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->pitch % 4 != 0 ||
      (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
    return {};
  return {static_cast<std::uint32_t*>(surface->pixels), std::min(w->Width, surface->w), std::min(w->Height, surface->h),
          surface->pitch / 4};
}

}  // namespace platform
