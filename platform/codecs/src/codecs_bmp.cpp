// Windows bitmap reader. Accepts the header variants met in practice (OS/2 12
// and 16..64-byte headers, 40, 52, 56, 108 and 124-byte Windows headers, and
// unknown sizes of at least 40 bytes read as a 40-byte header), 1/4/8-bit
// palette pictures plain or run-length encoded, and 16/24/32-bit pictures
// plain or with bit-field masks.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "codecs_bytes.h"
#include "platform/codecs.h"

namespace platform::codecs {
namespace {

using detail::Fail;
using detail::TByteReader;

// Values of the header's compression field. In OS/2 headers 3 and 4 stand for other encodings,
// which ReadInfo refuses before these names are applied.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5,
                        kBiAlphaBitfields = 6;

// The header fields of all accepted variants in one form; a field the header is too short to hold
// keeps its default. The sides are 64-bit so that CheckHeader can negate the height and multiply
// without overflow.
struct TInfo {
  std::uint32_t HeaderSize = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // signed: negative is top-down
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = kBiRgb;
  std::uint32_t ColoursUsed = 0;
  std::uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  // Set when the masks were read from inside the header; if it is false, Decode takes the masks of
  // a bit-field picture from the bytes right behind the header.
  bool HasMasks = false;
};

// One channel of a bit-field pixel: where it sits and how wide it is.
struct TChannel {
  int Shift = 0;
  int Bits = 0;
  std::uint32_t Mask = 0;
};

// Bits spans the lowest to the highest set bit, gaps included. For 0x03E0 the shift is 5, the
// shifted mask is 0x1F and Bits is 5. A zero mask returns early, since its shift of 32 would be
// undefined.
TChannel MakeChannel(std::uint32_t mask)
{
  TChannel c;
  c.Mask = mask;
  if (mask == 0) return c;
  c.Shift = std::countr_zero(mask);
  c.Bits = 32 - std::countl_zero(mask >> c.Shift);
  return c;
}

// Scales a channel value of c.Bits bits to 0..255, rounding to nearest.
std::uint8_t Expand(const TChannel& c, std::uint32_t pixel)
{
  // An absent channel would make max 0 below and divide by it.
  if (c.Bits == 0) return 0;
  std::uint64_t v = (pixel & c.Mask) >> c.Shift;
  // Channels of 8 bits or more keep their top 8 bits: a 10-bit 1023 becomes 255.
  if (c.Bits >= 8) return static_cast<std::uint8_t>(v >> (c.Bits - 8));
  std::uint64_t max = (1u << c.Bits) - 1;
  // Adding max / 2 rounds the division: a 5-bit 16 gives (4080 + 15) / 31 = 132.
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// Offsets count from the start of the file, where the information header begins at byte 14.
TInfo ReadInfo(const TByteReader& r)
{
  TInfo info;
  info.HeaderSize = r.U32(14, "information header");
  const std::uint32_t hs = info.HeaderSize;
  // This header has 16-bit sides and no compression or colour count, so those keep their defaults:
  // plain rows and a full palette.
  if (hs == 12) {
    info.Width = r.U16(18, "information header");
    info.Height = static_cast<std::int16_t>(r.U16(20, "information header"));
    info.Planes = r.U16(22, "information header");
    info.BitCount = r.U16(24, "information header");
    return info;
  }
  if (hs < 16 || hs > 4096) Fail("BMP: unsupported information header size " + std::to_string(hs));
  r.Require(14, hs, "information header");
  info.Width = r.I32(18, "information header");
  info.Height = r.I32(22, "information header");
  info.Planes = r.U16(26, "information header");
  info.BitCount = r.U16(28, "information header");
  // A field is read when the header is long enough to contain it: compression ends at byte 34 of
  // the file, which is 14 + 20.
  if (hs >= 20) info.Compression = r.U32(30, "information header");
  if (hs >= 36) info.ColoursUsed = r.U32(46, "information header");
  const bool os2v2 = hs < 40 || hs == 64;
  if (os2v2 && (info.Compression == 3 || info.Compression == 4))
    Fail("BMP: OS/2 Huffman and RLE24 compression are not supported");
  // The masks follow the first 40 header bytes, at 14 + 40 = 54. A 64-byte header is long enough
  // for them but belongs to OS/2, so its bytes there are not read as masks.
  if (hs >= 52 && !os2v2) {
    for (int i = 0; i < 3; ++i) info.Masks[i] = r.U32(54 + 4 * i, "colour masks");
    if (hs >= 56) info.Masks[3] = r.U32(66, "colour masks");
    info.HasMasks = true;
  }
  return info;
}

// Must run before Decode narrows the sides or allocates: afterwards width and the height's
// magnitude fit 32 bits, their product is at most kMaxPixels, and compression and bit count agree.
void CheckHeader(const TInfo& info)
{
  if (info.Width <= 0) Fail("BMP: width " + std::to_string(info.Width) + " is not positive");
  if (info.Height == 0 || info.Height == std::numeric_limits<std::int32_t>::min())
    Fail("BMP: height " + std::to_string(info.Height) + " is invalid");
  if (info.Planes != 1) Fail("BMP: " + std::to_string(info.Planes) + " planes (must be 1)");
  if (info.Compression == kBiJpeg) Fail("BMP: embedded JPEG pictures are not supported");
  if (info.Compression == kBiPng) Fail("BMP: embedded PNG pictures are not supported");
  switch (info.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Fail("BMP: unsupported bit count " + std::to_string(info.BitCount));
  }
  const std::int64_t h = info.Height < 0 ? -info.Height : info.Height;
  // Each side is tested before the product, which therefore stays below 2^52.
  if (info.Width > kMaxPixels || h > kMaxPixels || info.Width * h > kMaxPixels)
    Fail("BMP: picture of " + std::to_string(info.Width) + " x " + std::to_string(h) + " pixels is too large");
  switch (info.Compression) {
    case kBiRgb: break;
    case kBiRle8:
      if (info.BitCount != 8) Fail("BMP: RLE8 compression needs 8 bits per pixel");
      break;
    case kBiRle4:
      if (info.BitCount != 4) Fail("BMP: RLE4 compression needs 4 bits per pixel");
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (info.BitCount != 16 && info.BitCount != 32) Fail("BMP: bit-field masks need 16 or 32 bits per pixel");
      break;
    default: Fail("BMP: unknown compression " + std::to_string(info.Compression));
  }
  // DecodeRle writes its first line to the first stored row and has no way to flip the picture.
  if ((info.Compression == kBiRle8 || info.Compression == kBiRle4) && info.Height < 0)
    Fail("BMP: a run-length encoded picture cannot be stored top-down");
}

// Index rows of a run-length encoded picture, decoded into the bottom-up
// index buffer `bits`. Runs that leave the picture are clipped; the decoder
// stops at the end of the data or at the end-of-picture code, and pixels it
// never reached keep index 0.
void DecodeRle(std::span<const std::uint8_t> data, bool rle4, std::int32_t width, std::int32_t height,
               std::size_t stride, std::vector<std::uint8_t>& bits)
{
  std::int64_t x = 0, y = 0;
  std::size_t p = 0;
  // A pixel outside the picture is dropped but x still advances, so the codes that follow keep
  // their place.
  auto put = [&](std::uint8_t index) {
    if (x < width && y < height) bits[static_cast<std::size_t>(y) * stride + x] = index;
    ++x;
  };
  // Each pass consumes at least two bytes, so the loop ends on any input; a single byte left over
  // is ignored.
  while (p + 1 < data.size() && y < height) {
    const std::uint8_t count = data[p], value = data[p + 1];
    p += 2;
    if (count > 0) {
      // An RLE4 run alternates the two halves of its byte, high half first: count 3 with value
      // 0x12 gives 1, 2, 1.
      for (int i = 0; i < count; ++i) put(rle4 ? ((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      if (p + 1 >= data.size()) return;
      // Both distances are unsigned, so a delta moves right and up but not back; the pixels it
      // skips keep index 0.
      x += data[p];
      y += data[p + 1];
      p += 2;
    } else {  // literal run of `value` pixels, padded to 16 bits
      // Five RLE4 pixels take 3 bytes, padded to 4.
      const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      // A literal run cut short by the end of the data is dropped whole and ends the decoding.
      if (p + bytes > data.size()) return;
      for (int i = 0; i < value; ++i) {
        const std::uint8_t b = data[p + (rle4 ? i / 2 : i)];
        put(rle4 ? ((i & 1) ? b & 15 : b >> 4) : b);
      }
      // The padding byte may be missing at the very end; the minimum keeps p from passing the
      // size.
      p += std::min(padded, data.size() - p);
    }
  }
}

// Works in file order: headers, masks, palette, pixels. CheckHeader comes first because the sizes
// and shifts computed later rely on its limits.
TDibImage Decode(std::span<const std::uint8_t> file)
{
  const TByteReader r(file, "BMP");
  if (r.Size() < 2 || file[0] != 'B' || file[1] != 'M') Fail("BMP: missing \"BM\" signature");
  const std::uint32_t offBits = r.U32(10, "file header");
  TInfo info = ReadInfo(r);
  CheckHeader(info);

  const std::uint64_t headerEnd = 14ull + info.HeaderSize;
  std::uint64_t paletteStart = headerEnd;
  if (info.Compression == kBiBitfields || info.Compression == kBiAlphaBitfields) {
    // Masks behind the header push the palette start, and with it the lowest accepted pixel
    // offset, on by 12 or 16 bytes.
    if (!info.HasMasks) {
      const int n = info.Compression == kBiAlphaBitfields ? 4 : 3;
      for (int i = 0; i < n; ++i) info.Masks[i] = r.U32(headerEnd + 4 * i, "colour masks");
      paletteStart += 4 * n;
    }
  } else if (info.BitCount == 16) {
    info.Masks[0] = 0x7C00, info.Masks[1] = 0x03E0, info.Masks[2] = 0x001F, info.Masks[3] = 0;
  } else if (info.BitCount == 32) {
    // The alpha mask is 0, so the fourth byte of a plain 32-bit pixel is ignored and the result
    // has 24 bits.
    info.Masks[0] = 0xFF0000, info.Masks[1] = 0xFF00, info.Masks[2] = 0xFF, info.Masks[3] = 0;
  }

  const std::int32_t width = static_cast<std::int32_t>(info.Width);
  const std::int32_t height = static_cast<std::int32_t>(info.Height < 0 ? -info.Height : info.Height);
  const bool topDown = info.Height < 0;
  const bool paletted = info.BitCount <= 8;

  TDibImage image;
  image.Width = width;
  image.Height = height;

  // The palette runs from the end of the headers to the pixel data (when the
  // offset is sane) or to the end of the file; a short palette is accepted.
  if (paletted) {
    // Palette entries behind the 12-byte header have no fourth byte.
    const std::uint32_t entrySize = info.HeaderSize == 12 ? 3 : 4;
    const std::uint64_t maxEntries = 1ull << info.BitCount;
    std::uint64_t entries = info.ColoursUsed == 0 ? maxEntries : std::min<std::uint64_t>(info.ColoursUsed, maxEntries);
    const std::uint64_t paletteEnd = (offBits >= paletteStart && offBits <= r.Size()) ? offBits : r.Size();
    if (paletteStart > paletteEnd) Fail("BMP: file too short for the colour table");
    // Reduces the count to the whole entries that fit: 40 bytes of room at 4 bytes each give 10,
    // whatever the header claims.
    entries = std::min<std::uint64_t>(entries, (paletteEnd - paletteStart) / entrySize);
    if (entries == 0) Fail("BMP: palette picture without a colour table");
    image.Palette.resize(entries);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = r.At(paletteStart + i * entrySize);
      image.Palette[i] = {e[0], e[1], e[2], 0};
    }
  }

  const auto srcStride = static_cast<std::uint64_t>(RowStride(width, info.BitCount));
  std::uint64_t dataStart = offBits;
  if (dataStart < paletteStart || dataStart >= r.Size())
    Fail("BMP: pixel data offset " + std::to_string(offBits) + " is outside the file");

  if (info.Compression == kBiRle8 || info.Compression == kBiRle4) {
    image.BitCount = 8;
    const auto stride = static_cast<std::size_t>(image.Stride());
    // Zero filling supplies both the row padding and the index of pixels the encoded data never
    // reaches.
    image.Bits.assign(stride * height, 0);
    DecodeRle(r.Sub(dataStart, r.Size() - dataStart), info.Compression == kBiRle4, width, height, stride, image.Bits);
  } else {
    if (!r.Has(dataStart, srcStride * height)) {
      // The last row may lack its padding; anything shorter is truncated.
      const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * info.BitCount + 7) / 8;
      // Three 24-bit pixels take 9 bytes in a row of 12, so two rows need at least 12 + 9 = 21
      // bytes.
      if (!r.Has(dataStart, srcStride * (height - 1) + rowBytes)) Fail("BMP: pixel data is truncated");
    }
    const std::uint8_t* src = r.At(dataStart);
    if (paletted) {
      image.BitCount = 8;
      const auto stride = static_cast<std::size_t>(image.Stride());
      image.Bits.assign(stride * height, 0);
      const int bpp = info.BitCount;
      for (std::int32_t y = 0; y < height; ++y) {
        // Output rows run bottom-up, so a top-down file is read from its last row backwards.
        const std::uint8_t* row = src + srcStride * (topDown ? height - 1 - y : y);
        std::uint8_t* out = image.Bits.data() + stride * y;
        for (std::int32_t x = 0; x < width; ++x) {
          const std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
          const std::uint8_t b = row[bit / 8];
          // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 1 starts at bit
          // 4 and is shifted by 8 - 4 - 4 = 0, giving the low half.
          out[x] = static_cast<std::uint8_t>((b >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));
        }
      }
    } else {
      // An alpha mask on a 16-bit picture is ignored; such pictures decode to 24 bits.
      const bool alpha = info.BitCount == 32 && info.Masks[3] != 0;
      image.BitCount = alpha ? 32 : 24;
      const auto stride = static_cast<std::size_t>(image.Stride());
      const int outBytes = alpha ? 4 : 3;
      image.Bits.assign(stride * height, 0);
      const TChannel ch[4] = {MakeChannel(info.Masks[0]), MakeChannel(info.Masks[1]), MakeChannel(info.Masks[2]),
                              MakeChannel(info.Masks[3])};
      const int inBytes = info.BitCount / 8;
      for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = src + srcStride * (topDown ? height - 1 - y : y);
        std::uint8_t* out = image.Bits.data() + stride * y;
        for (std::int32_t x = 0; x < width; ++x, row += inBytes, out += outBytes) {
          // The file already stores blue, green, red, so no masks apply; continue still advances
          // row and out through the loop header.
          if (inBytes == 3) {
            out[0] = row[0], out[1] = row[1], out[2] = row[2];
            continue;
          }
          std::uint32_t px = row[0] | row[1] << 8;
          if (inBytes == 4) px |= static_cast<std::uint32_t>(row[2]) << 16 | static_cast<std::uint32_t>(row[3]) << 24;
          // Masks are held red first while the output is blue first, hence the reversed channel
          // numbers.
          out[0] = Expand(ch[2], px);
          out[1] = Expand(ch[1], px);
          out[2] = Expand(ch[0], px);
          if (alpha) out[3] = Expand(ch[3], px);
        }
      }
    }
  }

  // Indices beyond a short colour table show as black, as on the screen.
  if (paletted) {
    std::uint8_t maxIndex = 0;
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* row = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * y;
      maxIndex = std::max(maxIndex, *std::max_element(row, row + width));
    }
    // Keeps the promise that every index is below the palette's size: with 10 entries and a
    // highest index of 12, the palette grows to 13.
    if (maxIndex >= image.Palette.size()) image.Palette.resize(maxIndex + 1u, {0, 0, 0, 0});
  }
  return image;
}

}  // namespace

TDibImage DecodeBmp(std::span<const std::uint8_t> file)
{
  return detail::Guarded("BMP", [file] { return Decode(file); });
}

}  // namespace platform::codecs
