// Colours, canvases and pictures of the framework.
//
// Contract:
// - TColor is 0x00BBGGRR; a value with the top bit set names a system colour
//   (its low byte is the index), which ColorToRGB resolves to 0x00BBGGRR.
// - TCanvas draws through a device context it does not own.
// - Pictures read their file formats through the codecs and keep their pixels
//   in a device-independent bitmap selected into a memory context of their
//   own, so that their canvas can be the source of a bit-block transfer. A
//   file that cannot be read raises EInvalidGraphic with the codec's message
//   and leaves the picture as it was.
// - TPicture::LoadFromData reads a picture value: the graphic class name as a
//   short string, a 32-bit little-endian byte count, then the file; the name
//   picks TBitmap, TJPEGImage or TIcon. Any other name or a damaged value
//   raises EInvalidGraphic.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/gdi.h"

namespace platform {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005);

std::int32_t ColorToRGB(TColor color);

// A colour (system colours resolved) as a stored 32-bit pixel: bytes blue,
// green, red, then alpha 0, that is 0x00RRGGBB as a little-endian value.
std::uint32_t ColorToPixel(TColor color);

class TCanvas {
 public:
  HDC Handle() const { return handle_; }
  void SetHandle(HDC dc) { handle_ = dc; }
  // Fills a rectangle of the context with one colour.
  void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, TColor color);

 private:
  HDC handle_ = nullptr;
};

// A picture in a memory context: the common part of the graphic classes.
class TGraphic : public TPersistent {
 public:
  TGraphic();
  ~TGraphic() override;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Empty() const { return storage_.Section() == nullptr; }
  // The canvas on the picture's pixels; its handle is null while empty.
  TCanvas* Canvas() { return &canvas_; }
  // Reads the picture from the whole of a file's bytes.
  virtual void LoadFromBytes(std::span<const std::uint8_t> file) = 0;
  void LoadFromStream(TStream& stream, std::int64_t size);
  // Draws the picture with its top-left corner at (x, y) of the canvas.
  void Draw(TCanvas& canvas, std::int32_t x, std::int32_t y);

 protected:
  // Takes over decoded pixels: a new DIB section in the memory context.
  void SetPixels(std::int32_t width, std::int32_t height, std::uint16_t bitCount, const std::vector<RGBQUAD>& colors,
                 const std::vector<std::uint8_t>& bottomUpBits);

 private:
  void Release();
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  TDibSection storage_;
  TCanvas canvas_;
};

class TBitmap final : public TGraphic {
 public:
  const char* ClassName() const override { return "TBitmap"; }
  void LoadFromBytes(std::span<const std::uint8_t> file) override;
  std::uint16_t BitCount() const { return bitCount_; }

 private:
  std::uint16_t bitCount_ = 0;
};

class TJPEGImage final : public TGraphic {
 public:
  const char* ClassName() const override { return "TJPEGImage"; }
  void LoadFromBytes(std::span<const std::uint8_t> file) override;
};

class TIcon final : public TGraphic {
 public:
  const char* ClassName() const override { return "TIcon"; }
  void LoadFromBytes(std::span<const std::uint8_t> file) override;
  // The icon's pixels, blue, green, red, alpha (0 where the mask is
  // transparent), top row first.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

 private:
  std::vector<std::uint32_t> pixels_;
};

class TPicture {
 public:
  TGraphic* Graphic() const { return graphic_.get(); }
  // The graphic when it is a TBitmap, else null.
  TBitmap* Bitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }
  std::int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
  std::int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }
  void LoadFromData(TStream& stream);

 private:
  std::unique_ptr<TGraphic> graphic_;
};

// Builds a picture value (class name, byte count, file) for LoadFromData.
std::vector<std::uint8_t> MakePictureData(const std::string& className, std::span<const std::uint8_t> file);

}  // namespace platform
