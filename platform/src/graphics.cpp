/*
 * Turns encoded picture files into DIB sections that can be drawn on and copied to a canvas. A
 * stored picture value names its class; that class decodes the bytes and passes the result to
 * SetPixels, which fills the section shared by Draw and the graphic's own canvas. Codec errors
 * leave as EInvalidGraphic, so callers handle one exception type.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/codecs.h"
#include "platform/sysutils.h"

namespace platform {

namespace {

// System colours, 0x00BBGGRR, by index.
std::int32_t SystemColor(int index)
{
  switch (index) {
    case 5: return 0xFFFFFF;   // window background
    case 8: return 0x000000;   // window text
    case 15: return 0xD8E0E4;  // button face
    default: return 0xC0C0C0;
  }
}

std::vector<RGBQUAD> ToQuads(const std::vector<std::array<std::uint8_t, 4>>& palette)
{
  std::vector<RGBQUAD> quads;
  quads.reserve(palette.size());
  // Palette entries already come in RGBQUAD's field order of blue, green, red; their fourth byte
  // is dropped.
  for (const auto& e : palette) quads.push_back(RGBQUAD{e[0], e[1], e[2], 0});
  return quads;
}

}  // namespace

// A negative colour has its top bit set and carries a system colour index in its low byte:
// 0x8000000F picks index 15, which is 0xD8E0E4.
std::int32_t ColorToRGB(TColor color) { return color < 0 ? SystemColor(color & 0xFF) : color; }

// Swaps red and blue, from 0x00BBGGRR to the 0x00RRGGBB of a 32-bit pixel: 0xD8E0E4 becomes
// 0xE4E0D8. The top byte ends up 0.
std::uint32_t ColorToPixel(TColor color)
{
  const auto c = static_cast<std::uint32_t>(ColorToRGB(color));
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void TCanvas::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, TColor color)
{
  // Right and bottom are exclusive, so an empty or inverted rectangle draws nothing.
  if (!handle_ || right <= left || bottom <= top) return;
  const std::uint32_t pixel = ColorToPixel(color);
  // A one-pixel 32-bit picture copied row by row keeps this layer free of
  // a separate fill primitive.
  const std::int32_t width = right - left;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width), pixel);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  for (std::int32_t y = top; y < bottom; ++y)
    SetDIBitsToDevice(handle_, left, y, width, 1, 0, 0, 0, 1, row.data(), &info, DIB_RGB_COLORS);
}

TGraphic::TGraphic() = default;

TGraphic::~TGraphic() { Release(); }

void TGraphic::Release()
{
  storage_.Release();
  // The canvas must not keep the handle of the context just deleted.
  canvas_.SetHandle(nullptr);
  width_ = height_ = 0;
}

void TGraphic::LoadFromStream(TStream& stream, std::int64_t size)
{
  // Checked before the buffer is allocated, because a negative size would become a huge unsigned
  // one.
  if (size < 0 || size > stream.Size() - stream.Position()) throw EInvalidGraphic("Picture data runs past the stream");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  stream.ReadBuffer(bytes.data(), size);
  LoadFromBytes(bytes);
}

// Builds the new section completely before the old one is released, so a failed allocation leaves
// the current picture as it was. The bits are expected bottom-up, matching the positive height in
// the header.
void TGraphic::SetPixels(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                         const std::vector<RGBQUAD>& colors, const std::vector<std::uint8_t>& bottomUpBits)
{
  TBitmapInfo256 header(width, height, bitCount);
  const std::size_t colorCount = std::min<std::size_t>(colors.size(), 256);
  header.Header.biClrUsed = static_cast<DWORD>(colorCount);
  std::copy_n(colors.begin(), colorCount, header.Colors);
  TDibSection storage(nullptr);
  if (!storage.CreateSection(header.Info()))
    throw EInvalidGraphic("Not enough memory for a picture of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 4 words
  // or 16 bytes.
  const std::size_t stride = ((std::size_t(width) * bitCount + 31) / 32) * 4;
  // The smaller of the two sizes is copied, so neither buffer is overrun when the lengths differ.
  std::memcpy(storage.Bits(), bottomUpBits.data(), std::min(bottomUpBits.size(), stride * std::size_t(height)));
  Release();
  storage_ = std::move(storage);
  // Set only after the move, since Release has just cleared the canvas and the context now belongs
  // to storage_.
  canvas_.SetHandle(storage_.Context());
  width_ = width;
  height_ = height;
}

void TGraphic::Draw(TCanvas& canvas, std::int32_t x, std::int32_t y)
{
  if (storage_.Context()) BitBlt(canvas.Handle(), x, y, width_, height_, storage_.Context(), 0, 0, SRCCOPY);
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> file)
{
  try {
    const codecs::TDibImage image = codecs::DecodeBmp(file);
    SetPixels(image.Width, image.Height, image.BitCount, ToQuads(image.Palette), image.Bits);
    bitCount_ = image.BitCount;
  } catch (const codecs::ECodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

void TJPEGImage::LoadFromBytes(std::span<const std::uint8_t> file)
{
  try {
    const codecs::TDibImage image = codecs::DecodeJpeg(file);
    // The palette stays empty, which leaves the header's colour count at 0.
    SetPixels(image.Width, image.Height, image.BitCount, {}, image.Bits);
  } catch (const codecs::ECodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

void TIcon::LoadFromBytes(std::span<const std::uint8_t> file)
{
  try {
    const codecs::TDibImage image = codecs::DecodeIcon(file);
    SetPixels(image.Width, image.Height, image.BitCount, ToQuads(image.Palette), image.Bits);
    // A second copy of the pixels with the top row first. Row 0 is read from the last stored row;
    // four bytes are taken per pixel, so this relies on 32-bit decoded rows.
    pixels_.assign(std::size_t(image.Width) * image.Height, 0);
    const std::size_t stride = image.Stride();
    for (std::int32_t y = 0; y < image.Height; ++y)
      std::memcpy(&pixels_[std::size_t(y) * image.Width], image.Bits.data() + (image.Height - 1 - y) * stride,
                  std::size_t(image.Width) * 4);
  } catch (const codecs::ECodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

// Reads one length byte, the class name, a little-endian 32-bit size and then the file itself. The
// current graphic is replaced only after the new one has loaded, so an exception keeps the old
// picture.
void TPicture::LoadFromData(TStream& stream)
{
  std::uint8_t nameLength = 0;
  if (stream.Read(&nameLength, 1) != 1) throw EInvalidGraphic("Picture value is empty");
  std::string name(nameLength, '\0');
  std::uint8_t le[4];
  if (stream.Read(name.data(), nameLength) != nameLength || stream.Read(le, 4) != 4)
    throw EInvalidGraphic("Picture value is truncated");
  // The top byte is widened first because shifting a promoted int by 24 could reach the sign bit.
  const std::uint32_t size = le[0] | (le[1] << 8) | (le[2] << 16) | (std::uint32_t(le[3]) << 24);
  std::unique_ptr<TGraphic> graphic;
  if (name == "TBitmap")
    graphic = std::make_unique<TBitmap>();
  else if (name == "TJPEGImage")
    graphic = std::make_unique<TJPEGImage>();
  else if (name == "TIcon")
    graphic = std::make_unique<TIcon>();
  else
    throw EInvalidGraphic("Unknown picture class " + name);
  graphic->LoadFromStream(stream, size);
  graphic_ = std::move(graphic);
}

// Writes the layout that LoadFromData reads. A 10-byte file of class TBitmap gives 1 + 7 + 4 + 10
// = 22 bytes; names are cut at 255 to fit the length byte.
std::vector<std::uint8_t> MakePictureData(const std::string& className, std::span<const std::uint8_t> file)
{
  const std::size_t nameLength = std::min<std::size_t>(className.size(), 255);
  std::vector<std::uint8_t> data(1 + nameLength + 4 + file.size());
  data[0] = static_cast<std::uint8_t>(nameLength);
  std::memcpy(data.data() + 1, className.data(), nameLength);
  const auto size = static_cast<std::uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) data[1 + nameLength + i] = static_cast<std::uint8_t>(size >> (8 * i));
  if (!file.empty()) std::memcpy(data.data() + 1 + nameLength + 4, file.data(), file.size());
  return data;
}

}  // namespace platform
