// The colour mapping of Render8Bit, apart from any device: clipping the
// rectangle to the surface and filling the 8-bit index buffer through a
// palette's lookup table.
//
// The index buffer is bottom-up like the surface: its first stored row is the
// rectangle's bottom row. Each row is IndexStride(width) bytes; the bytes past
// the width are padding and are never written.
#pragma once

#include <cstdint>

#include "platform/row_stride.h"

namespace dib {

// The part of a surface that Render8Bit shows: columns SrcX .. SrcX + Width - 1
// and rows SrcY .. SrcY + Height - 1, rows counted from the top.
struct TIndexRegion {
  std::uint16_t SrcX = 0;
  std::uint16_t SrcY = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TIndexRegion&, const TIndexRegion&) = default;
};

// Clips the w x h rectangle at (srcX, srcY) to a surfaceWidth x surfaceHeight
// surface. False, and nothing to draw, when the corner lies outside the
// surface or w or h is below 1.
bool ClipIndexRegion(std::uint16_t surfaceWidth, std::uint16_t surfaceHeight, std::uint16_t srcX, std::uint16_t srcY,
                     std::int32_t w, std::int32_t h, TIndexRegion& region);

// Bytes per index row: the row stride of an 8-bit bitmap, the width rounded
// up to a multiple of 4.
constexpr std::int32_t IndexStride(std::int32_t width)
{
  return static_cast<std::int32_t>(platform::RowStride(width, 8));
}

// The lookup cell of a pixel read as 0xAARRGGBB: the top six bits of red,
// green and blue, red most significant; alpha takes no part.
constexpr std::uint32_t LookupCell(std::uint32_t pixel)
{
  return ((pixel >> 6) & 0x3F000) | ((pixel >> 4) & 0xFC0) | ((pixel >> 2) & 0x3F);
}

// Writes the index of every pixel of the region (which must lie inside the
// surface) into indices, region.Height rows of IndexStride(region.Width) bytes.
// bits is the surface's pixel buffer, bottom-up with surfaceWidth pixels a row.
void MapToIndices(const std::uint8_t* bits, std::uint16_t surfaceWidth, std::uint16_t surfaceHeight,
                  const TIndexRegion& region, const std::uint8_t* lookupTable, std::uint8_t* indices);

}  // namespace dib
