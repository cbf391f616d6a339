#include "dib/render8bit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dib/abstract_super_dib.h"
#include "dib/dib_palette.h"
#include "dib/types.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

namespace dib {

bool ClipIndexRegion(std::uint16_t surfaceWidth, std::uint16_t surfaceHeight, std::uint16_t srcX, std::uint16_t srcY,
                     std::int32_t w, std::int32_t h, TIndexRegion& region)
{
  if (srcX >= surfaceWidth || srcY >= surfaceHeight || w < 1 || h < 1) return false;
  region.SrcX = srcX;
  region.SrcY = srcY;
  region.Width = std::min<std::int32_t>(w, surfaceWidth - srcX);
  region.Height = std::min<std::int32_t>(h, surfaceHeight - srcY);
  return true;
}

void MapToIndices(const std::uint8_t* bits, std::uint16_t surfaceWidth, std::uint16_t surfaceHeight,
                  const TIndexRegion& region, const std::uint8_t* lookupTable, std::uint8_t* indices)
{
  const std::size_t srcStride = std::size_t{surfaceWidth} * 4;
  const std::size_t dstStride = static_cast<std::size_t>(IndexStride(region.Width));
  const std::int32_t width = region.Width;
  // Cells are worked out a run at a time, a loop the compiler turns into
  // vector code, before the table is read for the run.
  constexpr std::int32_t kRun = 256;
  std::uint32_t cells[kRun];
  for (std::int32_t k = 0; k < region.Height; ++k) {
    // Both buffers are bottom-up: the rectangle's row k is stored row
    // surfaceHeight - 1 - (SrcY + k) of the surface and Height - 1 - k here.
    const std::uint8_t* src =
        bits + std::size_t(surfaceHeight - 1 - (region.SrcY + k)) * srcStride + std::size_t{region.SrcX} * 4;
    std::uint8_t* dst = indices + std::size_t(region.Height - 1 - k) * dstStride;
    for (std::int32_t start = 0; start < width; start += kRun) {
      const std::int32_t count = std::min(kRun, width - start);
      const std::uint8_t* from = src + std::size_t(start) * 4;
      for (std::int32_t c = 0; c < count; ++c) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + std::size_t(c) * 4, 4);
        cells[c] = LookupCell(pixel);
      }
      std::uint8_t* to = dst + start;
      std::int32_t c = 0;
      // Eight indices a store: byte stores would hold up the table loads.
      for (; c + 8 <= count; c += 8) {
        std::uint64_t eight = 0;
        for (int i = 0; i < 8; ++i) eight |= std::uint64_t{lookupTable[cells[c + i]]} << (8 * i);
        std::memcpy(to + c, &eight, 8);
      }
      for (; c < count; ++c) to[c] = lookupTable[cells[c]];
    }
  }
}

// A negative x or y is passed to the device as it is: the device clips, so the
// part of the rectangle left of (or above) the device is cut off.
void TAbstractSuperDIB::Render8Bit(platform::HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                   std::uint16_t srcX, std::uint16_t srcY, std::uint32_t, const TDIBPalette& palette)
{
  if (!palette.HasLookupTable())
    throw EDIBError("Render8Bit can only be used with a palette containing a lookup table");
  if (platform::GetDeviceCaps(dc, platform::BITSPIXEL) != 8)
    throw EDIBError("Render8Bit can only be used to blit to an 8 bit DC");
  TIndexRegion region;
  // A surface left without pixels by a failed resize keeps its size.
  if (!FBits || !ClipIndexRegion(FWidth, FHeight, srcX, srcY, w, h, region)) return;

  // The temporary memory context and the index section in it, given back
  // whatever way the call ends.
  platform::TDibSection buffer(dc);

  platform::TBitmapInfo256 header(region.Width, region.Height, 8);
  // Entries 235 to 255 stay zero: no lookup entry refers to them.
  platform::PALETTEENTRY entries[kMaxPaletteColors] = {};
  platform::GetPaletteEntries(palette.PaletteHandle(), 0, kMaxPaletteColors, entries);
  for (std::size_t i = 0; i < kMaxPaletteColors; ++i)
    header.Colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};

  if (!buffer.CreateSection(header.Info())) RaiseWindowsError();
  std::uint8_t* indices = buffer.Bits();
  MapToIndices(FBits, FWidth, FHeight, region, palette.LookupTable(), indices);
  platform::SetDIBitsToDevice(
      dc, x, y, static_cast<platform::DWORD>(region.Width), static_cast<platform::DWORD>(region.Height), 0, 0, 0,
      static_cast<platform::UINT>(region.Height), indices, header.Info(), platform::DIB_RGB_COLORS);
}

}  // namespace dib
