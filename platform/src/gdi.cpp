/*
 * Does in software what a small part of Windows' GDI does: contexts, bitmaps and palettes live in
 * plain memory, and pictures are copied between them. Track enters each new object in one
 * registry, where handles are looked up before use. For a transfer, ViewOf turns a context into
 * rows, ClipTransfer cuts the rectangle to both pictures, and pixels pass between depths as
 * 0x00RRGGBB; a window target is then presented. The registry's lock is not recursive, so
 * IsObject, IsContext and Track must not be called while it is held.
 */
#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "gdi_internal.h"
#include "platform/row_stride.h"

namespace platform {

namespace {

// The live objects; a handle not in these sets is refused.
struct Registry {
  std::mutex Lock;
  std::unordered_set<const GdiObject*> Objects;
  std::unordered_set<const DeviceContext*> Contexts;
  // Largest section in bytes that CreateDIBSection grants; 0 sets no such limit.
  std::uint64_t DibLimit = 0;
};

Registry& Live()
{
  static Registry registry;
  return registry;
}

bool IsObject(const GdiObject* o)
{
  // Only the address is looked up, nothing is read through it, so even a handle whose object has
  // been deleted can be asked about.
  std::lock_guard guard(Live().Lock);
  return o && Live().Objects.count(o);
}

bool IsContext(const DeviceContext* dc)
{
  std::lock_guard guard(Live().Lock);
  return dc && Live().Contexts.count(dc);
}

// A context's memory is given back only after a few more contexts have gone,
// so that a context made right after another was deleted never takes its
// address: the old handle stays refused instead of naming the new context
// (WebAssembly's allocator, for one, hands the same block out again at once).
// Call with the registry's lock held.
void Retire(DeviceContext* dc)
{
  static std::deque<std::unique_ptr<DeviceContext>> retired;
  retired.emplace_back(dc);
  // Eight contexts wait here; retiring a ninth frees the oldest.
  if (retired.size() > 8) retired.pop_front();
}

template <class T>
T* Track(std::unique_ptr<T> object)
{
  std::lock_guard guard(Live().Lock);
  // Ownership leaves the smart pointer here. The sets hold plain pointers, so an object lives
  // until DeleteObject deletes it, and a context until Retire takes it over.
  T* raw = object.release();
  if constexpr (std::is_same_v<T, DeviceContext>)
    Live().Contexts.insert(raw);
  else
    Live().Objects.insert(raw);
  return raw;
}

// The 1 x 1 bitmap that a new memory context starts with. Any number of contexts share it, so
// SelectObject does not record it as selected and DeleteObject refuses it. Its first use takes the
// registry's lock through Track.
BitmapObject* StockBitmap()
{
  static BitmapObject* stock = [] {
    auto b = std::make_unique<BitmapObject>();
    b->Width = b->Height = 1;
    b->BitCount = 32;
    b->Stride = 4;
    b->Stock = true;
    b->Memory.reset(static_cast<std::uint8_t*>(std::calloc(1, 4)));
    return Track(std::move(b));
  }();
  return stock;
}

void Fail(DWORD error) { SetLastError(error); }

// A picture as a context sees it: its size, pixel format and rows.
struct View {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t BitCount = 32;
  const RGBQUAD* Colors = nullptr;
  std::size_t ColorCount = 0;
  std::uint8_t* Top = nullptr;  // first byte of the top row
  std::int64_t Step = 0;        // bytes from one row to the one below, signed
  WindowObject* Window = nullptr;

  std::uint8_t* Row(std::int32_t y) const { return Top + y * Step; }
};

// The view points into the bitmap's rows and colour table, so it must not be used after the bitmap
// is deleted or its table is resized.
View ViewOf(const BitmapObject& b)
{
  View v;
  v.Width = b.Width;
  v.Height = b.Height;
  v.BitCount = b.BitCount;
  v.Colors = b.Colors.data();
  v.ColorCount = b.Colors.size();
  v.Top = b.Row(0);
  // Rows of a bottom-up bitmap run backwards in memory: with 3 rows and a stride of 8, going down
  // the picture visits offsets 16, 8 and 0.
  v.Step = b.TopDown ? b.Stride : -b.Stride;
  return v;
}

// Gives false when the context has no pixels to reach: a screen context, a window that has been
// forgotten or has no frame, or a bitmap without memory. Callers must then leave v alone.
bool ViewOf(const DeviceContext* dc, View& v)
{
  if (dc->Kind == DcKind::Window) {
    if (!dc->Window) return false;
    v = View{};
    v.Width = dc->Window->ClientWidth();
    v.Height = dc->Window->ClientHeight();
    v.Top = reinterpret_cast<std::uint8_t*>(dc->Window->Frame());
    // Window frames are 32-bit, top row first, with no padding between rows.
    v.Step = std::int64_t{v.Width} * 4;
    v.Window = dc->Window;
    return v.Top != nullptr;
  }
  if (dc->Kind == DcKind::Screen || !dc->Bitmap || !dc->Bitmap->Memory) return false;
  v = ViewOf(*dc->Bitmap);
  return true;
}

inline std::uint32_t ReadPixel(const View& v, const std::uint8_t* row, std::int32_t x)
{
  switch (v.BitCount) {
    case 32: {
      std::uint32_t p;
      // memcpy reads the four bytes without asking for alignment. The top byte comes along
      // unchanged, which is why WritePixel masks it off before mapping to an index.
      std::memcpy(&p, row + x * 4, 4);
      return p;
    }
    case 24: {
      const std::uint8_t* p = row + x * 3;
      // Blue is stored first: bytes 10, 20, 30 in hex give 0x302010.
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    default: {
      const std::uint8_t index = row[x];
      // An index past the end of the colour table reads as black instead of reading beyond the
      // table.
      if (index >= v.ColorCount) return 0;
      const RGBQUAD& c = v.Colors[index];
      return c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
    }
  }
}

// Squared distance in red, green and blue; the lowest index wins a tie.
template <class ColorAt>
std::uint8_t Nearest(std::uint32_t bgr, std::size_t count, ColorAt colorAt)
{
  const int b = bgr & 0xFF, g = (bgr >> 8) & 0xFF, r = (bgr >> 16) & 0xFF;
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  std::uint8_t bestIndex = 0;
  for (std::size_t i = 0; i < count && i < 256; ++i) {
    int cb, cg, cr;
    colorAt(i, cb, cg, cr);
    // The largest possible sum is 3 x 255 x 255 = 195075, so the int arithmetic cannot overflow,
    // and the first entry always beats the starting value of best.
    const std::uint32_t d = (b - cb) * (b - cb) + (g - cg) * (g - cg) + (r - cr) * (r - cr);
    if (d < best) {
      best = d;
      bestIndex = static_cast<std::uint8_t>(i);
    }
  }
  // Still 0 when there are no entries to compare, so callers get an index in any case.
  return bestIndex;
}

// Maps colours to indices of an 8-bit target: its selected palette, else its
// colour table.
struct IndexMapper {
  const PaletteObject* Palette = nullptr;
  const View* Target = nullptr;

  std::uint8_t operator()(std::uint32_t bgr) const
  {
    // A selected palette takes precedence over the target's own table. Both are only pointed to
    // and must outlive the mapper.
    if (Palette)
      return Nearest(bgr, Palette->Entries.size(), [&](std::size_t i, int& b, int& g, int& r) {
        b = Palette->Entries[i].peBlue, g = Palette->Entries[i].peGreen, r = Palette->Entries[i].peRed;
      });
    return Nearest(bgr, Target->ColorCount, [&](std::size_t i, int& b, int& g, int& r) {
      b = Target->Colors[i].rgbBlue, g = Target->Colors[i].rgbGreen, r = Target->Colors[i].rgbRed;
    });
  }
};

// indexOf[i] := mapper(colors[i]) for 256 colours 0x00RRGGBB. A colour that
// is one of the mapper's own is found by a hash of its exact value (first
// index of a repeated colour, as the nearest search would give); the others
// are searched, each run of equal colours once.
void MapColors(const IndexMapper& mapper, const std::uint32_t* colors, std::uint8_t* indexOf)
{
  const std::size_t count = mapper.Palette ? mapper.Palette->Entries.size() : mapper.Target->ColorCount;
  constexpr std::size_t kSlots = 1024;  // a power of two, more than 4 x 256
  std::uint32_t slotColor[kSlots];
  std::int16_t slotIndex[kSlots];
  std::fill_n(slotIndex, kSlots, std::int16_t{-1});
  // The shift keeps the top 10 bits of the 32-bit product, so slots run from 0 to 1023. It belongs
  // to kSlots: changing one means changing the other.
  const auto slotOf = [](std::uint32_t c) { return (c * 2654435761u) >> 22; };
  for (std::size_t i = 0; i < count && i < 256; ++i) {
    std::uint32_t c;
    if (mapper.Palette) {
      const PALETTEENTRY& e = mapper.Palette->Entries[i];
      c = e.peBlue | (e.peGreen << 8) | (e.peRed << 16);
    } else {
      const RGBQUAD& q = mapper.Target->Colors[i];
      c = q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16);
    }
    // Probing moves to the next slot until it meets this colour or an empty one. It must end,
    // since at most 256 of the 1024 slots are ever filled.
    std::size_t slot = slotOf(c);
    while (slotIndex[slot] >= 0 && slotColor[slot] != c) slot = (slot + 1) & (kSlots - 1);
    // Only an empty slot is written, so of two equal entries, say 3 and 9, index 3 stays.
    if (slotIndex[slot] < 0) slotColor[slot] = c, slotIndex[slot] = static_cast<std::int16_t>(i);
  }
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint32_t c = colors[i];
    // Tables often end in a run of one colour. With 16 colours used and the rest black, entries 16
    // to 255 cost one lookup at most.
    if (i > 0 && c == colors[i - 1]) {
      indexOf[i] = indexOf[i - 1];
      continue;
    }
    std::size_t slot = slotOf(c);
    while (slotIndex[slot] >= 0 && slotColor[slot] != c) slot = (slot + 1) & (kSlots - 1);
    // Only a colour missing from the target needs the slow search through all its entries.
    indexOf[i] = slotIndex[slot] >= 0 ? static_cast<std::uint8_t>(slotIndex[slot]) : mapper(c);
  }
}

inline void WritePixel(const View& v, std::uint8_t* row, std::int32_t x, std::uint32_t p, const IndexMapper& mapper)
{
  switch (v.BitCount) {
    case 32: std::memcpy(row + x * 4, &p, 4); break;
    case 24: {
      std::uint8_t* q = row + x * 3;
      q[0] = p & 0xFF, q[1] = (p >> 8) & 0xFF, q[2] = (p >> 16) & 0xFF;
      break;
    }
    default: row[x] = mapper(p & 0xFFFFFF); break;
  }
}

// Clips a w x h transfer from (sx, sy) in src to (dx, dy) in dst to both pictures.
bool ClipTransfer(std::int32_t& dx, std::int32_t& dy, std::int32_t& w, std::int32_t& h, std::int32_t& sx,
                  std::int32_t& sy, std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH)
{
  // The sums are done in 64 bits because a start plus a size, or a negated start, may not fit in
  // 32.
  std::int64_t x = dx, y = dy, ww = w, hh = h, px = sx, py = sy;
  // A start left of the source shifts the target right by as much: sx = -3, dx = 10, w = 20 become
  // 0, 13 and 17.
  if (px < 0) ww += px, x -= px, px = 0;
  if (py < 0) hh += py, y -= py, py = 0;
  // A start left of the target skips source columns instead: dx = -5, sx = 0, w = 20 become 0, 5
  // and 15.
  if (x < 0) ww += x, px -= x, x = 0;
  if (y < 0) hh += y, py -= y, y = 0;
  ww = std::min({ww, std::int64_t{srcW} - px, std::int64_t{dstW} - x});
  hh = std::min({hh, std::int64_t{srcH} - py, std::int64_t{dstH} - y});
  // Nothing overlaps; the caller's values are left as they were, since they are written back only
  // below.
  if (ww <= 0 || hh <= 0) return false;
  dx = static_cast<std::int32_t>(x), dy = static_cast<std::int32_t>(y);
  sx = static_cast<std::int32_t>(px), sy = static_cast<std::int32_t>(py);
  w = static_cast<std::int32_t>(ww), h = static_cast<std::int32_t>(hh);
  return true;
}

const PaletteObject* PaletteOf(const DeviceContext* dc)
{
  // Looks the palette up again before use. It takes the registry's lock, so callers must not hold
  // it.
  return dc->Palette && IsObject(dc->Palette) ? dc->Palette : nullptr;
}

}  // namespace

HDC GetDC(HWND window)
{
  auto dc = std::make_unique<DeviceContext>();
  // A null window gives a screen context, which answers GetDeviceCaps but has no pixels to read or
  // draw.
  dc->Kind = window ? DcKind::Window : DcKind::Screen;
  dc->Window = window;
  return Track(std::move(dc));
}

std::int32_t ReleaseDC(HWND, HDC dc)
{
  // Memory contexts are refused here and go through DeleteDC. IsContext has given the lock back by
  // the time the guard takes it.
  if (!IsContext(dc) || dc->Kind == DcKind::Memory) return 0;
  std::lock_guard guard(Live().Lock);
  Live().Contexts.erase(dc);
  Retire(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC)
{
  auto dc = std::make_unique<DeviceContext>();
  dc->Kind = DcKind::Memory;
  dc->Bitmap = StockBitmap();
  return Track(std::move(dc));
}

BOOL DeleteDC(HDC dc)
{
  if (!IsContext(dc)) return Fail(ERROR_INVALID_HANDLE), FALSE;
  std::lock_guard guard(Live().Lock);
  // Lets the bitmap be selected elsewhere or deleted; DeleteObject would otherwise refuse it from
  // now on.
  if (dc->Bitmap && dc->Bitmap->SelectedIn == dc) dc->Bitmap->SelectedIn = nullptr;
  Live().Contexts.erase(dc);
  Retire(dc);
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
  if (bits) *bits = nullptr;
  if (!info) return Fail(ERROR_INVALID_PARAMETER), nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::uint16_t bpp = h.biBitCount;
  // Height may be negative, which means top row first. The smallest 32-bit value is refused
  // because its positive counterpart does not fit in Height.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
      (bpp != 8 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB ||
      h.biHeight == std::numeric_limits<std::int32_t>::min())
    return Fail(ERROR_INVALID_PARAMETER), nullptr;

  const std::uint64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
  const std::uint64_t stride = static_cast<std::uint64_t>(RowStride(h.biWidth, bpp));
  const std::uint64_t bytes = stride * height;  // at most 2^31 * 128 * 2^31: fits in 64 bits
  const std::uint64_t limit = Live().DibLimit;
  // Besides the adjustable limit, nothing above 2^34 bytes (16 GiB) is tried.
  if ((limit && bytes > limit) || bytes > (std::uint64_t{1} << 34)) return Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;

  auto b = std::make_unique<BitmapObject>();
  // The memory starts zeroed, so a new picture is black, or index 0 throughout at 8 bits.
  b->Memory.reset(static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(bytes))));
  if (!b->Memory) return Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
  b->Width = h.biWidth;
  b->Height = static_cast<std::int32_t>(height);
  b->BitCount = bpp;
  b->TopDown = h.biHeight < 0;
  b->Stride = static_cast<std::int64_t>(stride);
  if (bpp == 8) {
    // A count of 0 or above 256 is taken as 256, so the caller's info must then be followed by 256
    // colours.
    const DWORD count = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed;
    b->Colors.assign(info->bmiColors, info->bmiColors + count);
  }
  if (bits) *bits = b->Memory.get();
  return Track(std::move(b));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
  if (!IsContext(dc) || !IsObject(object)) return Fail(ERROR_INVALID_HANDLE), nullptr;
  // Palettes are handed on before the guard below, because SelectPalette takes the same lock in
  // its checks.
  if (auto* palette = dynamic_cast<PaletteObject*>(object)) return SelectPalette(dc, palette, FALSE);
  auto* bitmap = dynamic_cast<BitmapObject*>(object);
  if (!bitmap || dc->Kind != DcKind::Memory) return Fail(ERROR_INVALID_PARAMETER), nullptr;
  std::lock_guard guard(Live().Lock);
  // A bitmap can be in one context at a time; selecting it again into the same context is allowed.
  // The stock bitmap is exempt.
  if (!bitmap->Stock && bitmap->SelectedIn && bitmap->SelectedIn != dc) return Fail(ERROR_INVALID_PARAMETER), nullptr;
  BitmapObject* previous = dc->Bitmap;
  if (previous && previous->SelectedIn == dc) previous->SelectedIn = nullptr;
  dc->Bitmap = bitmap;
  if (!bitmap->Stock) bitmap->SelectedIn = dc;
  // The caller needs the previous bitmap to put it back, since one that is still selected cannot
  // be deleted.
  return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
  if (!IsObject(object)) return Fail(ERROR_INVALID_HANDLE), FALSE;
  std::lock_guard guard(Live().Lock);
  if (auto* bitmap = dynamic_cast<BitmapObject*>(object)) {
    // Deleting a selected bitmap would leave its context pointing at freed memory.
    if (bitmap->Stock || bitmap->SelectedIn) return FALSE;
  }
  if (auto* palette = dynamic_cast<PaletteObject*>(object)) {
    // A palette does not record where it is selected, so the live contexts are searched for it.
    for (const DeviceContext* dc : Live().Contexts)
      if (dc->Palette == palette) return FALSE;
  }
  Live().Objects.erase(object);
  delete object;
  return TRUE;
}

BOOL GdiFlush() { return TRUE; }

std::int32_t GetDeviceCaps(HDC dc, int index)
{
  if (!IsContext(dc) || index != BITSPIXEL) return 0;
  if (dc->Kind == DcKind::Memory && dc->Bitmap && !dc->Bitmap->Stock) return dc->Bitmap->BitCount;
  return 32;
}

BOOL BitBlt(HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, HDC src,
            std::int32_t srcX, std::int32_t srcY, DWORD rop)
{
  if (!IsContext(dst) || !IsContext(src)) return Fail(ERROR_INVALID_HANDLE), FALSE;
  if (rop != SRCCOPY) return Fail(ERROR_INVALID_PARAMETER), FALSE;
  View s, d;
  if (!ViewOf(src, s) || !ViewOf(dst, d)) return FALSE;
  // A rectangle wholly outside either picture is a success that draws nothing.
  if (!ClipTransfer(x, y, width, height, srcX, srcY, s.Width, s.Height, d.Width, d.Height)) return TRUE;

  const IndexMapper mapper{PaletteOf(dst), &d};
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* from = s.Row(srcY + row);
    std::uint8_t* to = d.Row(y + row);
    // Equal depths are copied as bytes. 8-bit pictures are left out because the same index may
    // stand for different colours in the two tables.
    if (s.BitCount == d.BitCount && s.BitCount != 8) {
      const int bytes = s.BitCount / 8;
      // Source and target may be the same picture, so the two stretches of a row can overlap;
      // memcpy would not allow that.
      std::memmove(to + std::int64_t{x} * bytes, from + std::int64_t{srcX} * bytes, std::size_t(width) * bytes);
      continue;
    }
    for (std::int32_t c = 0; c < width; ++c) WritePixel(d, to, x + c, ReadPixel(s, from, srcX + c), mapper);
  }
  if (d.Window) d.Window->Present(x, y, width, height);
  return TRUE;
}

std::int32_t SetDIBitsToDevice(HDC dc, std::int32_t x, std::int32_t y, DWORD width, DWORD height, std::int32_t srcX,
                               std::int32_t srcY, UINT startScan, UINT scanLines, const void* bits,
                               const BITMAPINFO* info, UINT)
{
  if (!IsContext(dc)) return Fail(ERROR_INVALID_HANDLE), 0;
  if (!bits || !info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight <= 0 ||
      info->bmiHeader.biCompression != BI_RGB)
    return Fail(ERROR_INVALID_PARAMETER), 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return Fail(ERROR_INVALID_PARAMETER), 0;
  View d;
  if (!ViewOf(dc, d)) return 0;

  // The given rows are DIB rows startScan .. startScan + scanLines - 1, counted
  // from the bottom; view them as a top-down picture of those rows.
  const std::int64_t stride = RowStride(h.biWidth, h.biBitCount);
  // More scan lines than the picture has rows are cut to its height.
  const std::int64_t rows = std::min<std::int64_t>(scanLines, h.biHeight);
  if (rows <= 0) return 0;
  View s;
  s.Width = h.biWidth;
  s.Height = static_cast<std::int32_t>(rows);
  s.BitCount = h.biBitCount;
  // bits starts with the lowest of the given rows, so the top one comes last: 4 rows with a stride
  // of 8 start at offset 24 and step by -8.
  s.Top = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(bits)) + (rows - 1) * stride;
  s.Step = -stride;
  DWORD colorCount = h.biBitCount == 8 ? (h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed) : 0;
  s.Colors = info->bmiColors;
  s.ColorCount = colorCount;

  // Source rectangle: columns srcX.., DIB rows srcY .. srcY + height - 1 from
  // the bottom; its top row is drawn at device row y.
  const std::int64_t topDibRow = std::int64_t{srcY} + height - 1;
  // For a strip with startScan 0 and 100 rows, srcY 0 and height 20, the top DIB row is 19 and its
  // view row 99 - 19 = 80. With only 10 rows given it is 9 - 19 = -10, and ClipTransfer moves the
  // drawing down by 10 and keeps the 10 rows there are.
  std::int64_t dibTopInView = (std::int64_t{startScan} + rows - 1) - topDibRow;  // view row of the rectangle's top
  std::int32_t sx = srcX, sy = static_cast<std::int32_t>(dibTopInView);
  std::int32_t dx = x, dy = y;
  // Capped first, since a larger unsigned size would turn negative in the conversion.
  std::int32_t w = static_cast<std::int32_t>(std::min<DWORD>(width, 0x7FFFFFFF));
  std::int32_t hh = static_cast<std::int32_t>(std::min<DWORD>(height, 0x7FFFFFFF));
  if (!ClipTransfer(dx, dy, w, hh, sx, sy, s.Width, s.Height, d.Width, d.Height)) return 0;

  const IndexMapper mapper{PaletteOf(dc), &d};
  // An 8-bit picture maps each of its colours once, not each pixel.
  std::uint8_t indexOfColor[256];
  std::uint32_t colorOf[256];
  // Indices below `kept` map to themselves, as when the picture's colour table
  // starts with the target's own colours.
  int kept = 0;
  if (s.BitCount == 8) {
    for (DWORD i = 0; i < 256; ++i) {
      // Indices past the picture's colour table are drawn black.
      const RGBQUAD q = i < colorCount ? info->bmiColors[i] : RGBQUAD{0, 0, 0, 0};
      colorOf[i] = q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16);
    }
    if (d.BitCount == 8) {
      // The loop after this counts the leading indices that need no change: if 0 to 15 map to
      // themselves and 16 maps to 3, kept is 16.
      MapColors(mapper, colorOf, indexOfColor);
      while (kept < 256 && indexOfColor[kept] == kept) ++kept;
    }
  }
  for (std::int32_t row = 0; row < hh; ++row) {
    const std::uint8_t* from = s.Row(sy + row);
    std::uint8_t* to = d.Row(dy + row);
    if (s.BitCount == 8) {
      if (d.BitCount == 8) {
        std::uint8_t highest = 0;
        // One pass finds the row's highest index. If it is below kept, every pixel maps to itself
        // and the row can be copied whole.
        for (std::int32_t c = 0; c < w; ++c) highest = std::max(highest, from[sx + c]);
        if (highest < kept)
          std::memcpy(to + dx, from + sx, std::size_t(w));
        else
          for (std::int32_t c = 0; c < w; ++c) to[dx + c] = indexOfColor[from[sx + c]];
      } else {
        for (std::int32_t c = 0; c < w; ++c) WritePixel(d, to, dx + c, colorOf[from[sx + c]], mapper);
      }
      continue;
    }
    for (std::int32_t c = 0; c < w; ++c) WritePixel(d, to, dx + c, ReadPixel(s, from, sx + c), mapper);
  }
  if (d.Window) d.Window->Present(dx, dy, w, hh);
  // The number of rows drawn after clipping, which may be less than height.
  return hh;
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
  // Between 1 and 256 entries, so any index found in a palette fits in one byte.
  if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256)
    return Fail(ERROR_INVALID_PARAMETER), nullptr;
  auto p = std::make_unique<PaletteObject>();
  p->Entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return Track(std::move(p));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries)
{
  auto* palette = IsObject(handle) ? dynamic_cast<PaletteObject*>(handle) : nullptr;
  if (!palette) return Fail(ERROR_INVALID_HANDLE), 0;
  const UINT size = static_cast<UINT>(palette->Entries.size());
  // Without a buffer the call only tells how many entries there are.
  if (!entries) return size;
  if (start >= size) return 0;
  // Start 250 and count 20 in a palette of 256 copy 6 entries.
  const UINT n = std::min(count, size - start);
  std::copy_n(palette->Entries.begin() + start, n, entries);
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE handle, BOOL)
{
  // A null handle is accepted and deselects the palette; a handle that is not a live palette is an
  // error.
  auto* palette = handle && IsObject(handle) ? dynamic_cast<PaletteObject*>(handle) : nullptr;
  if (!IsContext(dc) || (handle && !palette)) return Fail(ERROR_INVALID_HANDLE), nullptr;
  HPALETTE previous = dc->Palette;
  dc->Palette = palette;
  return previous;
}

UINT RealizePalette(HDC dc)
{
  if (!IsContext(dc)) return Fail(ERROR_INVALID_HANDLE), 0;
  const PaletteObject* p = PaletteOf(dc);
  if (!p) return 0;
  // An 8-bit picture shows its indices through the realised palette.
  if (dc->Kind == DcKind::Memory && dc->Bitmap && !dc->Bitmap->Stock && dc->Bitmap->BitCount == 8) {
    auto& colors = dc->Bitmap->Colors;
    // A shorter table grows to 256 with black. Entries beyond the palette's own count then keep
    // what they had. The pixels themselves do not change, only the colours their indices show.
    colors.resize(256, RGBQUAD{0, 0, 0, 0});
    for (std::size_t i = 0; i < p->Entries.size() && i < 256; ++i)
      colors[i] = RGBQUAD{p->Entries[i].peBlue, p->Entries[i].peGreen, p->Entries[i].peRed, 0};
  }
  return static_cast<UINT>(p->Entries.size());
}

DWORD GetPixel(HDC dc, std::int32_t x, std::int32_t y)
{
  if (!IsContext(dc)) return 0xFFFFFFFF;
  View v;
  if (!ViewOf(dc, v) || x < 0 || y < 0 || x >= v.Width || y >= v.Height) return 0xFFFFFFFF;
  const std::uint32_t p = ReadPixel(v, v.Row(y), x);
  // Swaps red and blue, as a COLORREF has red in its lowest byte: 0x102030 comes back as 0x302010.
  // The top byte is dropped, so a real pixel never equals the error value.
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// Contexts may outlive their window. Once it is cleared here, ViewOf refuses them, so a later
// drawing call fails instead of using a destroyed window.
void ForgetWindow(WindowObject* window)
{
  std::lock_guard guard(Live().Lock);
  for (const DeviceContext* dc : Live().Contexts)
    if (dc->Window == window) const_cast<DeviceContext*>(dc)->Window = nullptr;
}

namespace testing {
void SetDibSectionLimit(std::uint64_t bytes)
{
  std::lock_guard guard(Live().Lock);
  Live().DibLimit = bytes;
}

std::size_t LiveObjectCount()
{
  // Fetched before the lock is taken, because creating it goes through Track, which locks too. It
  // is then left out of the count.
  const GdiObject* stock = StockBitmap();
  std::lock_guard guard(Live().Lock);
  return Live().Contexts.size() + Live().Objects.size() - Live().Objects.count(stock);
}
}  // namespace testing

}  // namespace platform
