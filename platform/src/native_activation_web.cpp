// In a browser the first click or key press anywhere on the page activates the
// window: the page has the focus from the start, and sound may only start
// after such a gesture.
#include <emscripten/html5.h>

#include "native.h"

namespace platform::native {

namespace {

enum class TGesture { Unwatched, Awaited, Seen, Taken };
TGesture gesture = TGesture::Unwatched;

EM_BOOL OnGesture(int, const void*, void*)
{
  if (gesture == TGesture::Awaited) gesture = TGesture::Seen;
  // The event goes on to its other listeners (SDL's among them).
  return EM_FALSE;
}

}  // namespace

bool ActivatesOnFocus() { return false; }

void WatchGestures()
{
  // Without a page to show it (the dummy driver, as under Node) the shown
  // window is the active one at once, as on a desktop without a display.
  if (gesture != TGesture::Unwatched || !HasDisplay()) return;
  gesture = TGesture::Awaited;
  const auto mouse = [](int type, const EmscriptenMouseEvent* e, void* data) { return OnGesture(type, e, data); };
  const auto key = [](int type, const EmscriptenKeyboardEvent* e, void* data) { return OnGesture(type, e, data); };
  emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, key);
}

bool TakeGestureActivation()
{
  if (gesture != TGesture::Seen) return false;
  gesture = TGesture::Taken;
  return true;
}

}  // namespace platform::native
