// The objects behind the GDI handles. Private to the platform layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi.h"

namespace platform {

struct GdiObject {
  virtual ~GdiObject() = default;
};

struct BitmapObject final : GdiObject {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // always positive
  std::uint16_t BitCount = 32;
  bool TopDown = false;
  bool Stock = false;
  std::int64_t Stride = 0;  // bytes per row, positive
  std::vector<RGBQUAD> Colors;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> Memory{nullptr, &std::free};
  DeviceContext* SelectedIn = nullptr;

  // First byte of picture row y, rows counted from the top.
  std::uint8_t* Row(std::int32_t y) const
  {
    const std::int64_t stored = TopDown ? y : Height - 1 - y;
    return Memory.get() + stored * Stride;
  }
};

struct PaletteObject final : GdiObject {
  std::vector<PALETTEENTRY> Entries;
};

// What a context draws on: a window's client area is a 32-bit top-down
// frame that the window layer shows on screen.
struct WindowObject {
  virtual ~WindowObject() = default;
  virtual std::int32_t ClientWidth() const = 0;
  virtual std::int32_t ClientHeight() const = 0;
  // 32-bit pixels, blue, green, red, alpha, top row first, ClientWidth() a row.
  virtual std::uint32_t* Frame() = 0;
  // Shows the given part of the frame on screen.
  virtual void Present(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
};

enum class DcKind { Memory, Screen, Window };

struct DeviceContext {
  DcKind Kind = DcKind::Memory;
  BitmapObject* Bitmap = nullptr;
  PaletteObject* Palette = nullptr;
  WindowObject* Window = nullptr;
};

// Called by the window layer when a window goes away, so that contexts on it
// stop drawing into it.
void ForgetWindow(WindowObject* window);

}  // namespace platform
