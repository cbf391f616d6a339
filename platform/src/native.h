// Native windows and the event queue, over SDL. Private to the platform layer.
//
// A top-level window is an SDL window with a 32-bit frame of its client area
// that contexts draw into (see WindowObject). A child window has no pixels of
// its own; it exists so that a control has a native handle. Destroying a
// window destroys its children first and runs each one's destroy hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gdi_internal.h"

namespace platform::native {

struct TWindowParams {
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  bool Borderless = false;
  bool Centred = false;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::string Caption;
  // What the desktop shows for the window (taskbar, window lists); the
  // caption when empty.
  std::string Title;
};

// How top-level windows show their client area: every pixel a Scale x Scale
// block (nearest neighbour), or, with Fullscreen, the whole screen black with
// the client area centred at the largest integer scale that fits. The frame
// that contexts draw into keeps the client size either way.
struct TPresentation {
  std::int32_t Scale = 1;
  bool Fullscreen = false;
};
void SetPresentation(const TPresentation& presentation);

// Hidden until ShowWindow. Throws Exception, naming the cause, when no window
// can be opened or when its pixels cannot be had in any way (no window
// surface of a usable format and no renderer).
HWND CreateTopLevel(const TWindowParams& params);
HWND CreateChild(HWND parent);
void DestroyWindow(HWND window);
void SetDestroyHook(HWND window, std::function<void()> hook);
void ShowWindow(HWND window, bool show);
// pixels: width x height, 32-bit blue, green, red, alpha, top row first.
void SetWindowIcon(HWND window, std::int32_t width, std::int32_t height, const std::uint32_t* pixels);

enum class TEventKind { None, Quit, KeyDown, Paint, Activate, Deactivate, Close };

struct TEvent {
  TEventKind Kind = TEventKind::None;
  HWND Window = nullptr;
  std::uint16_t Key = 0;  // virtual key code
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

bool PollEvent(TEvent& event);
// Waits for the next event for at most timeout milliseconds of the tick
// count (kWaitForever: no limit); false when the time ran out first. With the
// video subsystem closed the event is Quit.
bool WaitEvent(TEvent& event, std::uint32_t timeout);
void PostQuit();

// How a window becomes the active one. On the desktop it is the window's
// focus. In a browser it is the first click or key press on the page: the
// gesture after which a page may start sound; the page's focus is ignored.
bool ActivatesOnFocus();
// Starts watching for the activating gesture (a browser only).
void WatchGestures();
// True once, at the first PollEvent after the activating gesture.
bool TakeGestureActivation();

// True when windows appear on a real display (not the dummy driver).
bool HasDisplay();
std::string VideoDriver();
void ShowErrorBox(const std::string& title, const std::string& message);
void UseHeadless();
// Closes the video subsystem once every window is gone.
void Shutdown();

}  // namespace platform::native
