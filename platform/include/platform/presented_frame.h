// What a window shows on the screen, for tests and benchmarks that check that
// a frame reached it, without reaching past the platform themselves.
//
// Contract: PresentedFrame returns the pixels the display shows of a shown
// top-level window's client area: Height rows of Stride pixels, top row first,
// each 0x00RRGGBB in its low 24 bits (the top byte means nothing). Pixels is
// null for a handle that is no shown top-level window, or when the screen
// holds the window in any other form than 32-bit pixels. The pointer stays
// valid until the window changes size or is destroyed; writing through it
// changes what the screen shows, as another program drawing over the window
// would.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

namespace platform {

struct TPresentedFrame {
  std::uint32_t* Pixels = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Stride = 0;  // in pixels

  std::uint32_t Rgb(std::int32_t x, std::int32_t y) const { return Pixels[std::int64_t{y} * Stride + x] & 0xFFFFFFu; }
};

TPresentedFrame PresentedFrame(HWND window);

}  // namespace platform
