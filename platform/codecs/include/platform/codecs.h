// Picture file codecs: BMP, JPEG (through libjpeg) and icon readers, and a PNG
// writer (through libpng) for the developer tools.
//
// Contract: every decoder takes the whole file as bytes and either returns a
// complete image or throws ECodecError with a message that says what is wrong
// with the file; no other exception leaves it (memory the system refuses for
// a picture within the limits is an ECodecError too). A decoder never reads outside the span it was given, never
// allocates more than the image it describes needs (sizes are checked before
// any allocation, and pictures above kMaxPixels are refused), and never hangs
// on damaged input.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/row_stride.h"

namespace platform::codecs {

class ECodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest picture any decoder accepts, in pixels: fewer than 2^26, so that
// the pixels of a 32-bit picture stay below 256 MB.
inline constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024 - 1;

// A decoded picture in device-independent bitmap layout: rows stored bottom-up
// (the first stored row is the bottom row of the picture), each row padded to a
// multiple of 4 bytes.
struct TDibImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;      // positive
  std::uint16_t BitCount = 32;  // 8 (palette indices), 24 (B, G, R) or 32 (B, G, R, A)
  // For BitCount 8: the colour table, each entry blue, green, red, 0. Every
  // index in Bits is below Palette.size().
  std::vector<std::array<std::uint8_t, 4>> Palette;
  std::vector<std::uint8_t> Bits;
  // Icons only: one byte per pixel in the same bottom-up order as Bits
  // (without padding), 1 where the AND mask makes the pixel transparent.
  std::vector<std::uint8_t> TransparentMask;

  // Bytes per row of Bits.
  std::int64_t Stride() const { return RowStride(Width, BitCount); }
};

enum class TPictureKind { Unknown, Bmp, Jpeg, Icon };

// Tells the kind of a picture file from its first bytes.
TPictureKind SniffPicture(std::span<const std::uint8_t> file);

// Decodes a BMP, JPEG or icon file with the reader its first bytes name; any
// other file is refused with ECodecError.
TDibImage DecodePicture(std::span<const std::uint8_t> file);

// Windows bitmap files. 1, 4 and 8-bit palette pictures (also RLE4/RLE8)
// decode to BitCount 8; 16, 24 and 32-bit pictures decode to 24 or 32 bits.
// Both bottom-up and top-down files are accepted; the result is always
// bottom-up.
TDibImage DecodeBmp(std::span<const std::uint8_t> file);

// JPEG files (baseline and progressive), decoded to BitCount 24.
TDibImage DecodeJpeg(std::span<const std::uint8_t> file);

// Icon files: the first image of the directory, decoded to BitCount 32 with
// alpha 255 for opaque pixels and 0 for pixels the AND mask makes
// transparent; TransparentMask is filled as described above.
TDibImage DecodeIcon(std::span<const std::uint8_t> file);

// PNG files, decoded to BitCount 32 (blue, green, red, straight alpha);
// TransparentMask marks the pixels of alpha 0.
TDibImage DecodePng(std::span<const std::uint8_t> file);

// Writes an 8-bit PNG. channels is 3 (RGB) or 4 (RGBA); rows are given top row
// first, width * channels bytes each. Throws ECodecError when the file cannot
// be written.
void WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* topDownRows);

}  // namespace platform::codecs
