// Graphics device interface: device contexts, bitmaps with their pixels in
// memory (DIB sections), logical palettes and bit-block transfers.
//
// Contract:
// - Handles are pointers to objects this layer owns. Every call accepts any
//   handle value: a null, deleted or wrong-kind handle makes the call fail
//   (null/0/FALSE result, last error ERROR_INVALID_HANDLE) and changes nothing.
// - A memory context (CreateCompatibleDC) starts with a 1 x 1 default bitmap
//   selected; SelectObject puts a bitmap (or with SelectPalette a palette)
//   into it and returns the object it replaced. A bitmap is selected in at most
//   one context; DeleteObject refuses a bitmap that is still selected, so a
//   context never points at freed pixels. DeleteDC frees only the context.
// - CreateDIBSection gives pixel memory laid out as the header describes
//   (rows bottom-up for a positive height, top-down for a negative one, each
//   row padded to 4 bytes), zero-filled. It supports 8, 24 and 32 bits per
//   pixel, uncompressed. It refuses with a null handle and a last-error value
//   when the header is invalid (ERROR_INVALID_PARAMETER) or the size overflows
//   or memory cannot be had (ERROR_NOT_ENOUGH_MEMORY); it never truncates.
// - GdiFlush returns TRUE: drawing is never batched, every call is complete
//   when it returns.
// - GetDC(nullptr) is a context of the screen (32 bits per pixel); GetDC of a
//   window is a context on its client area. A transfer onto a window context
//   shows on screen at once. ReleaseDC gives either back.
// - GetDeviceCaps(BITSPIXEL) is the bits per pixel of the context: of the
//   selected DIB section for a memory context, 32 for the screen and windows.
// - BitBlt with SRCCOPY copies a rectangle between any two contexts, clipped
//   to both pictures, converting pixel formats: 8-bit (through the colour
//   table), 24-bit and 32-bit sources into 32-bit targets (alpha 0 from 8 and
//   24-bit sources, copied from 32-bit ones), into 24-bit targets, and into
//   8-bit targets (nearest colour of the target's colour table).
// - SetDIBitsToDevice draws an 8, 24 or 32-bit picture given in memory onto a
//   context; with DIB_RGB_COLORS onto an 8-bit context each colour is mapped to
//   the nearest entry of the context's selected palette (its colour table when
//   no palette is selected).
// - TDibSection owns a memory context with a DIB section in it, and
//   TBitmapInfo256 is the header with a full colour table that it takes: every
//   user of a memory-context-and-section pair goes through these two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel.h"

namespace platform {

struct GdiObject;
struct DeviceContext;
struct BitmapObject;
struct PaletteObject;
struct WindowObject;

using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
// Bitmaps and palettes are GDI objects of their kind behind the same handle type.
using HBITMAP = GdiObject*;
using HPALETTE = GdiObject*;
using HWND = WindowObject*;
using BOOL = std::int32_t;
using UINT = std::uint32_t;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD BI_RGB = 0;
inline constexpr int BITSPIXEL = 12;

struct BITMAPINFOHEADER {
  DWORD biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};

// A header followed directly in memory by its colour table (biClrUsed entries,
// or 2^biBitCount when biClrUsed is 0 and the picture has 8 bits or fewer).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
  std::uint8_t peRed;
  std::uint8_t peGreen;
  std::uint8_t peBlue;
  std::uint8_t peFlags;
};

// palNumEntries entries follow palPalEntry[0] directly in memory.
struct LOGPALETTE {
  std::uint16_t palVersion;
  std::uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

HDC GetDC(HWND window);
std::int32_t ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL GdiFlush();
std::int32_t GetDeviceCaps(HDC dc, int index);

BOOL BitBlt(HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, HDC src,
            std::int32_t srcX, std::int32_t srcY, DWORD rop);

std::int32_t SetDIBitsToDevice(HDC dc, std::int32_t x, std::int32_t y, DWORD width, DWORD height, std::int32_t srcX,
                               std::int32_t srcY, UINT startScan, UINT scanLines, const void* bits,
                               const BITMAPINFO* info, UINT usage);

HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// Reads the colour of one pixel of a context as 0x00BBGGRR, or 0xFFFFFFFF
// outside its picture (for tests and tools).
DWORD GetPixel(HDC dc, std::int32_t x, std::int32_t y);

// A bitmap header with room for a full 256-entry colour table after it:
// passable wherever a BITMAPINFO is taken, for pictures of any bit count.
struct TBitmapInfo256 {
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};

  TBitmapInfo256() = default;
  // An uncompressed header for width x height (a positive height stores the
  // bottom row first), one plane, the other fields 0; the table all zero.
  TBitmapInfo256(std::int32_t width, std::int32_t height, std::uint16_t bitCount);
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// A memory context with a DIB section selected into it. Owns both: the
// section and then the context are given back when it is released or
// destroyed, the context's own bitmap selected again first. Movable, not
// copyable.
class TDibSection {
 public:
  TDibSection() = default;
  // A memory context compatible with `dc`, with no section yet.
  explicit TDibSection(HDC dc);
  ~TDibSection() { Release(); }
  TDibSection(TDibSection&& other) noexcept;
  TDibSection& operator=(TDibSection&& other) noexcept;
  TDibSection(const TDibSection&) = delete;
  TDibSection& operator=(const TDibSection&) = delete;

  // SetLastError(0), CreateDIBSection in the context (DIB_RGB_COLORS), then
  // GdiFlush and SelectObject. False, with the reason in the last-error value
  // and nothing selected, when the section is refused.
  bool CreateSection(const BITMAPINFO* info);
  // SelectObject of the context's own bitmap, DeleteObject of the section,
  // DeleteDC of the context; the caller flushes first where it must. Leaves
  // the object empty; the last-error value is kept.
  void Release();

  HDC Context() const { return context_; }
  HBITMAP Section() const { return section_; }
  // The section's pixel memory, null without a section.
  std::uint8_t* Bits() const { return bits_; }

 private:
  HDC context_ = nullptr;
  HBITMAP section_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

namespace testing {
// Makes CreateDIBSection refuse every picture larger than `bytes` (0 lifts
// the limit), as a system out of memory would.
void SetDibSectionLimit(std::uint64_t bytes);
// The number of live contexts and GDI objects, the stock bitmap not counted,
// so that a test can see that a call gave back everything it made.
std::size_t LiveObjectCount();
}  // namespace testing

}  // namespace platform
