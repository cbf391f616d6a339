// Windows bitmap file headers for the sprites.
#pragma once

#include "artwork.h"
#include "platform/row_stride.h"

namespace artgen {

// File header and 40-byte information header of an uncompressed bottom-up
// bitmap with `colours` palette entries to follow.
inline TBytes BitmapHeaders(int width, int height, int bitCount, int colours, int pixelsPerMetre)
{
  const auto stride = static_cast<std::uint32_t>(platform::RowStride(width, bitCount));
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(colours);
  TBytes out = {'B', 'M'};
  PutLe(out, offset + imageSize, 4);
  PutLe(out, 0, 4);  // both reserved words
  PutLe(out, offset, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(width), 4);
  PutLe(out, static_cast<std::uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(bitCount), 2);
  PutLe(out, 0, 4);  // no compression
  PutLe(out, imageSize, 4);
  PutLe(out, static_cast<std::uint32_t>(pixelsPerMetre), 4);
  PutLe(out, static_cast<std::uint32_t>(pixelsPerMetre), 4);
  PutLe(out, static_cast<std::uint32_t>(colours), 4);
  PutLe(out, 0, 4);  // colours important
  return out;
}

}  // namespace artgen
