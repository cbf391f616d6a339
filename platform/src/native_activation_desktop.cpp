// On the desktop a window becomes the active one when it takes the focus.
#include "native.h"

namespace platform::native {

bool ActivatesOnFocus() { return true; }

void WatchGestures() {}

bool TakeGestureActivation() { return false; }

}  // namespace platform::native
