#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "native.h"
#include "native_x11.h"
#include "platform/forms.h"
#include "platform/kernel.h"
#include "platform/presented_frame.h"
#include "platform/sysutils.h"

namespace platform::native {

namespace {

TPresentation& Presentation()
{
  static TPresentation presentation;
  return presentation;
}

// A pixel of the frame (0xXXRRGGBB) in the byte order of a BGR888 surface
// (0xXXBBGGRR), the one a browser's canvas takes.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t pixel)
{
  return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// Where the client area lands on an output of a given size.
struct TLayout {
  std::int32_t Scale = 1;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
};

class Window : public WindowObject {
 public:
  Window* Parent = nullptr;
  std::vector<Window*> Children;
  std::function<void()> Hook;
  SDL_Window* Sdl = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TPresentation Shape;
  // The frame when SDL's window surface cannot hold it itself.
  std::vector<std::uint32_t> Pixels;
  // The window surface last taken as the frame.
  SDL_Surface* Adopted = nullptr;
  // The window surface last cleared to black around the client area.
  SDL_Surface* Cleared = nullptr;
  // Where the display offers no window surface: a renderer and a texture of
  // the frame's size, drawn scaled.
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  // One scaled row in the frame's format, for surfaces of other formats.
  std::vector<std::uint32_t> Row;
  // The window's X id on the x11 driver, else 0.
  unsigned long XId = 0;
  // The native window was destroyed by someone else.
  bool Gone = false;
  bool Shown = false;

  ~Window() override;
  std::int32_t ClientWidth() const override { return Width; }
  std::int32_t ClientHeight() const override { return Height; }
  std::uint32_t* Frame() override;
  void Present(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  // Chooses how the frame reaches the screen; false, with SDL's reasons in
  // why, when it cannot.
  bool ChoosePath(std::string& why);

 private:
  SDL_Surface* DirectSurface();
  TLayout LayoutFor(std::int32_t outputWidth, std::int32_t outputHeight) const;
  void PresentSurface(SDL_Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  void PresentTexture(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
};

// Set once a window was destroyed from outside.
bool& LeftToTheSystem()
{
  static bool left = false;
  return left;
}

Window::~Window()
{
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  // SDL would wait without end for the unmapping of an X window that is
  // gone already, and a Wayland connection that failed takes no requests:
  // such a window is left to the end of the process.
  if (Gone)
    LeftToTheSystem() = true;
  else if (Sdl)
    SDL_DestroyWindow(Sdl);
}

bool UsableSurfaceFormat(const SDL_Surface* surface)
{
  return surface && !SDL_ISPIXELFORMAT_INDEXED(surface->format->format) && surface->format->BytesPerPixel >= 2;
}

bool Window::ChoosePath(std::string& why)
{
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl);
  if (UsableSurfaceFormat(surface)) return true;
  why = surface ? std::string("the window's pixel format is ") + SDL_GetPixelFormatName(surface->format->format)
                : std::string(SDL_GetError());
  // Some displays (Wayland among them) have no window surface without
  // OpenGL, or none of a format we can write: a renderer shows the frame then.
  Renderer = SDL_CreateRenderer(Sdl, -1, 0);
  if (Renderer)
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
  if (Texture && SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest) == 0) return true;
  why += std::string("; ") + SDL_GetError();
  return false;
}

TLayout Window::LayoutFor(std::int32_t outputWidth, std::int32_t outputHeight) const
{
  TLayout layout;
  layout.Scale = Shape.Fullscreen ? std::max(1, std::min(outputWidth / Width, outputHeight / Height)) : Shape.Scale;
  layout.Left = std::max(0, (outputWidth - Width * layout.Scale) / 2);
  layout.Top = std::max(0, (outputHeight - Height * layout.Scale) / 2);
  return layout;
}

// SDL's window surface, when it can be the frame itself: unscaled, 32-bit
// pixels in the frame's byte order, rows of exactly the client width, no
// locking. Then drawing on the window's context writes what SDL shows, and a
// frame costs one copy to the screen. A surface taken over starts with what
// the frame's own store holds; SDL makes a new one only after a resize, which
// asks for a paint.
SDL_Surface* Window::DirectSurface()
{
  if (Renderer || Shape.Scale != 1 || Shape.Fullscreen) return nullptr;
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

// Fetch the pointer anew for each use: a resize can invalidate SDL's surface, and the frame can
// move between that surface and Pixels.
std::uint32_t* Window::Frame()
{
  if (!Sdl) return nullptr;
  if (SDL_Surface* surface = DirectSurface()) return static_cast<std::uint32_t*>(surface->pixels);
  return Pixels.data();
}

void Window::Present(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  if (!Sdl || !Shown || Gone) return;
  x = std::max(x, 0), y = std::max(y, 0);
  w = std::min(w, Width - x);
  h = std::min(h, Height - y);
  if (w <= 0 || h <= 0) return;
  if (Renderer) {
    PresentTexture(x, y, w, h);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl);
  if (!surface) return;
  if (surface == Adopted) {
    // The frame is the surface: only tell SDL what changed.
    const SDL_Rect rect{x, y, w, h};
    SDL_UpdateWindowSurfaceRects(Sdl, &rect, 1);
    return;
  }
  PresentSurface(surface, x, y, w, h);
}

// Copies part of the frame onto a window surface of any usable format, every
// pixel a block of the layout's scale: one pass over the surface.
void Window::PresentSurface(SDL_Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  const TLayout layout = LayoutFor(surface->w, surface->h);
  const std::int32_t s = layout.Scale;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const bool fresh = surface != Cleared;
  if (fresh) {
    // A new surface (the first, or one after a resize) is black around the
    // client area, and all of the frame goes onto it.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Cleared = surface;
    x = 0, y = 0, w = Width, h = Height;
  }
  // Only whole blocks that fit on the surface.
  w = std::min(w, (surface->w - layout.Left) / s - x);
  h = std::min(h, (surface->h - layout.Top) / s - y);
  if (w > 0 && h > 0) {
    const int bytes = surface->format->BytesPerPixel;
    const auto format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    // The canvas's order needs no more than red and blue swapped, done here:
    // the browser's SDL has no fast converter.
    const bool swapped = format == SDL_PIXELFORMAT_BGR888;
    const std::size_t rowBytes = std::size_t(w) * s * bytes;
    Row.resize(std::size_t(w) * s);
    for (std::int32_t row = 0; row < h; ++row) {
      const std::uint32_t* src = Pixels.data() + std::int64_t{y + row} * Width + x;
      auto* dst = static_cast<std::uint8_t*>(surface->pixels) +
                  std::int64_t{layout.Top + (y + row) * s} * surface->pitch + std::int64_t{layout.Left + x * s} * bytes;
      std::uint32_t* block = direct || swapped ? reinterpret_cast<std::uint32_t*>(dst) : Row.data();
      if (s == 1 && direct) {
        std::memcpy(block, src, std::size_t(w) * 4);
      } else {
        for (std::int32_t col = 0; col < w; ++col)
          std::fill_n(block + std::int64_t{col} * s, s, swapped ? SwapRedAndBlue(src[col]) : src[col]);
      }
      if (!direct && !swapped)
        SDL_ConvertPixels(w * s, 1, SDL_PIXELFORMAT_ARGB8888, block, w * s * 4, format, dst, surface->pitch);
      for (std::int32_t copy = 1; copy < s; ++copy)
        std::memcpy(dst + std::int64_t{copy} * surface->pitch, dst, rowBytes);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (fresh) {
    SDL_UpdateWindowSurface(Sdl);
    return;
  }
  if (w <= 0 || h <= 0) return;
  const SDL_Rect rect{layout.Left + x * s, layout.Top + y * s, w * s, h * s};
  SDL_UpdateWindowSurfaceRects(Sdl, &rect, 1);
}

// The changed part goes into the texture (the one copy), then the whole
// texture is drawn scaled over black.
void Window::PresentTexture(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  const SDL_Rect changed{x, y, w, h};
  SDL_UpdateTexture(Texture, &changed, Pixels.data() + std::int64_t{y} * Width + x, Width * 4);
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight) != 0) return;
  const TLayout layout = LayoutFor(outputWidth, outputHeight);
  const SDL_Rect target{layout.Left, layout.Top, Width * layout.Scale, Height * layout.Scale};
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  SDL_RenderCopy(Renderer, Texture, nullptr, &target);
  SDL_RenderPresent(Renderer);
}

// Holds every living window in order of creation. Several searches below depend on that order.
std::vector<Window*>& AllWindows()
{
  static std::vector<Window*> windows;
  return windows;
}

// Events raised by this layer rather than by SDL, oldest first.
std::deque<TEvent>& Pending()
{
  static std::deque<TEvent> pending;
  return pending;
}

// The handle is only compared with registered windows and not dereferenced, so null or an
// unregistered handle gives nullptr.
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

// Why no display could be opened, naming it and SDL's (and Xlib's) reason.
std::string NoDisplay(const std::string& sdlError)
{
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string driver = requested ? requested : "";
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string reason = sdlError.empty() ? std::string{} : " (SDL: " + sdlError + ")";
  if (driver == "wayland")
    return std::string("cannot connect to the Wayland display \"") + (wayland && *wayland ? wayland : "wayland-0") +
           "\"" + reason;
  if (!x11 || !*x11) {
    if (!driver.empty() && driver != "x11") return "the video driver \"" + driver + "\" cannot start" + reason;
    return "there is no display (is DISPLAY set?)" + reason;
  }
  const std::string xlib = XlibRefusal(x11);
  return std::string("cannot open the display \"") + x11 + "\"" + (xlib.empty() ? "" : ": " + xlib) + reason;
}

void InitVideo()
{
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  // The window surface path needs no OpenGL; without this hint SDL probes it.
  // Where a display has no other surface, windows fall back to a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The windows are borderless, so Wayland's decoration library has nothing to
  // draw; it also spins without end once the compositor has gone.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Exception("Cannot open a window: " + NoDisplay(SDL_GetError()));
  // Without a display SDL may settle on a driver that shows nothing; that is
  // only wanted when someone asked for it by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(requested && *requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Cannot open a window: " + NoDisplay({}));
  }
  if (driver == "x11")
    KeepXErrorsAlive([](unsigned long xid) {
      for (Window* w : AllWindows())
        if (w->XId != 0 && w->XId == xid) w->Gone = true;
    });
}

// Letters and digits use their upper-case ASCII codes as virtual keys, so SDLK_c gives 'C', 67.
// Function keys are consecutive on both sides. An unmapped key gives 0, and Translate still
// reports it as a key press.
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
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!ActivatesOnFocus()) return false;
          out.Kind = TEventKind::Activate;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (!ActivatesOnFocus()) return false;
          out.Kind = TEventKind::Deactivate;
          return true;
        case SDL_WINDOWEVENT_CLOSE: out.Kind = TEventKind::Close; return true;
        default: return false;
      }
    }
    default: return false;
  }
}

}  // namespace

void SetPresentation(const TPresentation& presentation)
{
  Presentation() = presentation;
  Presentation().Scale = std::max(presentation.Scale, 1);
}

HWND CreateTopLevel(const TWindowParams& params)
{
  InitVideo();
  auto window = std::make_unique<Window>();
  window->Width = std::max(params.ClientWidth, 1);
  window->Height = std::max(params.ClientHeight, 1);
  window->Shape = Presentation();
  window->Pixels.assign(std::size_t(window->Width) * window->Height, 0);
  std::uint32_t flags = SDL_WINDOW_HIDDEN;
  if (params.Borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (window->Shape.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = params.Centred ? SDL_WINDOWPOS_CENTERED : params.Left;
  const int y = params.Centred ? SDL_WINDOWPOS_CENTERED : params.Top;
  const std::string& title = params.Title.empty() ? params.Caption : params.Title;
  const int scale = window->Shape.Fullscreen ? 1 : window->Shape.Scale;
  window->Sdl = SDL_CreateWindow(title.c_str(), x, y, window->Width * scale, window->Height * scale, flags);
  if (!window->Sdl) throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
  window->XId = X11WindowId(window->Sdl);
  std::string why;
  if (!window->ChoosePath(why)) throw Exception("Cannot draw in a window on this display: " + why);
  WatchGestures();
  AllWindows().push_back(window.get());
  return window.release();
}

// An unknown parent is not an error: the window is then registered without one and must be
// destroyed by itself.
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
  // Asking for the state the window already has does nothing, so no extra Activate or Paint is
  // queued.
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
  // The surface wraps the caller's pixels without copying them. SDL takes its own copy for the
  // icon, so the surface can be freed right after.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(w->Sdl, icon);
  SDL_FreeSurface(icon);
}

bool PollEvent(TEvent& event)
{
  if (TakeGestureActivation())
    for (Window* w : AllWindows())
      if (w->Sdl && w->Shown) Pending().push_back(TEvent{TEventKind::Activate, w});
  if (!Pending().empty()) {
    event = Pending().front();
    Pending().pop_front();
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (Translate(e, event)) return true;
  // A window destroyed from outside is closed as if its user had asked; so is
  // every window of a Wayland compositor that has gone.
  for (Window* w : AllWindows())
    if (w->Sdl && !w->Gone && WaylandConnectionLost(w->Sdl)) w->Gone = true;
  for (Window* w : AllWindows())
    if (w->Gone && w->Shown) {
      w->Shown = false;
      event = TEvent{TEventKind::Close, w};
      return true;
    }
  return false;
}

// Time is measured with GetTickCount, so a replaced tick source governs the timeout. A timeout of
// 0 still polls once.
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
      // Unsigned subtraction stays right when the count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
      const std::uint32_t elapsed = GetTickCount() - start;
      if (elapsed >= timeout) return false;
      // A timeout of 250 ms is waited in slices of about 100, 100 and 50.
      slice = std::min(slice, timeout - elapsed);
    }
    SDL_Event e;
    // An event that does not translate leads back to the loop, which checks the remaining time
    // again.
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

// Falls back to standard error when there is no display or the box cannot be shown, so the message
// is not lost.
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

// Call before the first window is created, since the driver is chosen when video starts. Naming
// the driver here also satisfies the check in InitVideo that otherwise rejects it.
void UseHeadless()
{
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

void Shutdown()
{
  while (!AllWindows().empty()) DestroyWindow(AllWindows().back());
  Pending().clear();
  // Closing video would destroy the windows SDL still holds.
  if (SDL_WasInit(SDL_INIT_VIDEO) && !LeftToTheSystem()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform::native

namespace platform {

TPresentedFrame PresentedFrame(HWND handle)
{
  native::Window* w = native::Find(handle);
  // A scaled window, or one drawn through a renderer, holds no client area
  // of 32-bit pixels on the screen.
  if (!w || !w->Sdl || !w->Shown || w->Renderer || w->Shape.Scale != 1 || w->Shape.Fullscreen) return {};
  SDL_Surface* surface = SDL_GetWindowSurface(w->Sdl);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->pitch % 4 != 0 ||
      (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
    return {};
  return {static_cast<std::uint32_t*>(surface->pixels), std::min(w->Width, surface->w), std::min(w->Height, surface->h),
          surface->pitch / 4};
}

}  // namespace platform
