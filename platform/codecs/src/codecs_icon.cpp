// The PNG reader, and the icon file reader: the directory, then the first
// image, which is either a device-independent bitmap (colour rows followed by
// a 1-bit AND mask, with the header's height counting both) or a PNG file.
#include <cstring>

#include <png.h>

#include "codecs_bytes.h"
#include "platform/codecs.h"

namespace platform::codecs {

using detail::Fail;
using detail::TByteReader;

// Gets the size from the header first, so an oversized picture is refused before its pixels are
// allocated. A std::bad_alloc leaves here unchanged; on the icon path Guarded turns it into
// ECodecError.
TDibImage DecodePng(std::span<const std::uint8_t> data)
{
  png_image png;
  // libpng needs the structure zeroed, with only the version set, before a read begins.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) Fail(std::string("PNG image: ") + png.message);
  // Widening to 64 bits first keeps the product of two 32-bit sizes from wrapping past the limit.
  if (static_cast<std::int64_t>(png.width) * png.height > kMaxPixels) {
    png_image_free(&png);
    Fail("PNG image too large");
  }
  // Whatever the file's own colour type, libpng converts to four bytes per pixel in this order.
  png.format = PNG_FORMAT_BGRA;
  TDibImage image;
  image.Width = static_cast<std::int32_t>(png.width);
  image.Height = static_cast<std::int32_t>(png.height);
  image.BitCount = 32;
  try {
    image.Bits.resize(static_cast<std::size_t>(image.Stride()) * image.Height);
  } catch (...) {
    // libpng still holds its read state here, and an exception would otherwise leak it.
    png_image_free(&png);
    throw;
  }
  // A negative row stride makes libpng store the top row last: bottom-up.
  if (!png_image_finish_read(&png, nullptr, image.Bits.data(), -static_cast<png_int_32>(image.Stride()), nullptr))
    Fail(std::string("PNG image: ") + png.message);
  // Entries follow the order of Bits, bottom row first. Only alpha 0 counts as transparent; alpha
  // 1 does not.
  image.TransparentMask.resize(static_cast<std::size_t>(image.Width) * image.Height);
  for (std::size_t i = 0; i < image.TransparentMask.size(); ++i) image.TransparentMask[i] = image.Bits[i * 4 + 3] == 0;
  return image;
}

namespace {

TDibImage Decode(std::span<const std::uint8_t> file)
{
  const TByteReader r(file, "icon");
  if (r.U16(0, "directory") != 0 || r.U16(2, "directory") != 1) Fail("icon: not an icon directory");
  if (r.U16(4, "directory") == 0) Fail("icon: the directory lists no image");
  // The first 16-byte entry follows the 6-byte directory header; its byte count and file offset
  // sit at 8 and 12 within it.
  const std::uint32_t size = r.U32(6 + 8, "directory entry");
  const std::uint32_t offset = r.U32(6 + 12, "directory entry");
  // Must precede Sub, which does no checking of its own.
  if (!r.Has(offset, size)) Fail("icon: image data lies outside the file");
  // From here offsets count from the image's start, and reads stop at the entry's size, not the
  // file's end.
  const TByteReader img(r.Sub(offset, size), "icon");
  static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(img.At(0), kPngSignature, 8) == 0) {
    // An icon's pixels are opaque or transparent, as its mask says.
    TDibImage image = DecodePng(r.Sub(offset, size));
    // Partial alpha is flattened: 128 becomes 255, and only 0 stays 0.
    for (std::size_t i = 0; i < image.TransparentMask.size(); ++i)
      image.Bits[i * 4 + 3] = image.TransparentMask[i] ? 0 : 255;
    return image;
  }

  const std::uint32_t headerSize = img.U32(0, "image header");
  if (headerSize < 40) Fail("icon: unsupported image header size " + std::to_string(headerSize));
  // Headers longer than 40 bytes are accepted; the extra bytes are skipped because the colour
  // table starts at headerSize.
  img.Require(0, headerSize, "image header");
  const std::int32_t width = img.I32(4, "image header");
  const std::int32_t doubleHeight = img.I32(8, "image header");
  const std::uint16_t planes = img.U16(12, "image header");
  const std::uint16_t bitCount = img.U16(14, "image header");
  const std::uint32_t compression = img.U32(16, "image header");
  const std::uint32_t coloursUsed = img.U32(32, "image header");
  // The height must be even because it counts colour and mask rows together: 64 means a picture 32
  // rows high.
  if (width <= 0 || width > 4096 || doubleHeight <= 0 || doubleHeight > 8192 || doubleHeight % 2 != 0)
    Fail("icon: invalid image size " + std::to_string(width) + " x " + std::to_string(doubleHeight));
  if (planes != 1) Fail("icon: " + std::to_string(planes) + " planes (must be 1)");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    Fail("icon: unsupported bit count " + std::to_string(bitCount));
  if (compression != 0) Fail("icon: compressed images are not supported");
  const std::int32_t height = doubleHeight / 2;

  std::uint64_t paletteEntries = 0;
  if (bitCount <= 8) {
    // Zero means a full table, so 4 bits give 16 entries.
    paletteEntries = coloursUsed == 0 ? (1u << bitCount) : coloursUsed;
    if (paletteEntries > (1u << bitCount)) Fail("icon: colour table larger than the bit count allows");
  }
  const std::uint64_t paletteStart = headerSize;
  const std::uint64_t colourStart = paletteStart + paletteEntries * 4;
  const auto colourStride = static_cast<std::uint64_t>(RowStride(width, bitCount));
  const std::uint64_t maskStart = colourStart + colourStride * height;
  const auto maskStride = static_cast<std::uint64_t>(RowStride(width, 1));
  // These three checks cover every byte the loop below reads through At, which is unchecked.
  img.Require(paletteStart, paletteEntries * 4, "colour table");
  img.Require(colourStart, colourStride * height, "colour rows");
  img.Require(maskStart, maskStride * height, "AND mask");

  TDibImage image;
  image.Width = width;
  image.Height = height;
  image.BitCount = 32;
  image.Bits.resize(static_cast<std::size_t>(image.Stride()) * height);
  image.TransparentMask.resize(static_cast<std::size_t>(width) * height);
  // Rows are copied in file order without flipping.
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = img.At(colourStart + colourStride * y);
    const std::uint8_t* mask = img.At(maskStart + maskStride * y);
    std::uint8_t* out = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * y;
    for (std::int32_t x = 0; x < width; ++x, out += 4) {
      if (bitCount <= 8) {
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
        // Pixels are packed from the high bits down. At 4 bits, x = 3 gives bit 12: byte 1, shift
        // 0, the low half.
        const unsigned index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
        // A short table can be overrun: with 10 entries at 4 bits, index 12 is refused.
        if (index >= paletteEntries) Fail("icon: colour index outside the colour table");
        const std::uint8_t* e = img.At(paletteStart + index * 4);
        out[0] = e[0], out[1] = e[1], out[2] = e[2];
      } else {
        // At 32 bits the fourth byte is ignored; alpha comes from the mask alone.
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bitCount / 8);
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
      }
      // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
      const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      out[3] = transparent ? 0 : 255;
      image.TransparentMask[static_cast<std::size_t>(y) * width + x] = transparent;
    }
  }
  return image;
}

}  // namespace

TDibImage DecodeIcon(std::span<const std::uint8_t> file)
{
  return detail::Guarded("icon", [file] { return Decode(file); });
}

}  // namespace platform::codecs
