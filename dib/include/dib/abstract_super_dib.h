// TAbstractSuperDIB: the abstract base of the 32-bit pixel surfaces.
//
// Pixel layout: 32 bits a pixel, bytes blue, green, red, alpha (0xAARRGGBB as
// a little-endian value). Rows are stored bottom-up with no padding: Bits
// points at the bottom-left pixel and the pixel at column x, row y (y counted
// from the top) is at byte ((Height - 1 - y) * Width + x) * 4.
//
// Construction: C++ constructors cannot reach a subclass's storage, so the
// sized and sharing constructions are the factories CreateSized and
// CreateShared: they run the actual class's default (or sharing) constructor
// first and then size the surface (or share the source's pixels). Storage
// classes give their pixels back in their own destructor (ReleaseOwnedBits),
// since a base destructor can no longer reach the subclass's ReleaseBits.
//
// Ownership: an owning surface owns its pixel storage. A sharing surface uses
// its source's buffer; the source must outlive it, and its Blitter keeps
// running on the source until its own next Changed.
//
// Where the class is defined:
// - abstract_super_dib.cpp: construction, size, properties and their setters,
//   the change routine, assignment, sharing and the "Data" stream;
// - blitting.cpp: the choice of the pixel routine, the seven routines, Draw,
//   DrawMask and the fills;
// - transform.cpp: DrawTransformed and RenderTransformed;
// - filter.cpp: Filter;
// - render8bit.cpp: Render8Bit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "dib/types.h"
#include "platform/classes.h"
#include "platform/gdi.h"
#include "platform/graphics.h"

namespace dib {

class TAbstractSuperDIB;
class TDIBPalette;

// A pixel routine: (Src, Dst, SrcBack, DstBack, Count, Rows); see Draw.
using TPixelRoutine = void (TAbstractSuperDIB::*)(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                                  std::int32_t dstBack, std::int32_t count, std::int32_t rows);

// The routine Draw uses and the surface whose Opacity and transparent colour
// it reads.
struct TBlitter {
  TPixelRoutine Routine = nullptr;
  TAbstractSuperDIB* Object = nullptr;
  friend bool operator==(const TBlitter&, const TBlitter&) = default;
};

using TSurfaceEvent = std::function<void(TAbstractSuperDIB* sender)>;

class TAbstractSuperDIB : public platform::TPersistent {
 public:
  ~TAbstractSuperDIB() override;
  TAbstractSuperDIB(const TAbstractSuperDIB&) = delete;
  TAbstractSuperDIB& operator=(const TAbstractSuperDIB&) = delete;

  const char* ClassName() const override { return "TAbstractSuperDIB"; }

  // The sized construction: T's default constructor, then Resize(width,
  // height) and a clip rectangle over the whole surface. A failure to obtain
  // storage destroys the half-built surface and passes the exception on.
  template <class T>
  static std::unique_ptr<T> CreateSized(std::uint16_t width, std::uint16_t height)
  {
    auto surface = std::make_unique<T>();
    surface->Resize(width, height);
    surface->SetClipRect(TRect{0, 0, width, height});
    return surface;
  }

  // The sharing construction: no default construction (no defaults, no
  // storage of its own), then ShareBits(source).
  template <class T>
  static std::unique_ptr<T> CreateShared(TAbstractSuperDIB& source)
  {
    std::unique_ptr<T> surface(new T(kSharing));
    surface->ShareBits(source);
    return surface;
  }

  // Properties.
  TAngle Angle() const { return FAngle; }
  virtual void SetAngle(TAngle value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);
  std::uint16_t Width() const { return FWidth; }
  virtual void SetWidth(std::uint16_t value);
  std::uint16_t Height() const { return FHeight; }
  virtual void SetHeight(std::uint16_t value);
  bool Masked() const { return FMasked; }
  virtual void SetMasked(bool value);
  std::uint8_t Opacity() const { return FOpacity; }
  virtual void SetOpacity(std::uint8_t value);
  double Scale() const { return FScaleX; }
  virtual void SetScale(double value);
  double ScaleX() const { return FScaleX; }
  virtual void SetScaleX(double value);
  double ScaleY() const { return FScaleY; }
  virtual void SetScaleY(double value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // In tmFixed mode the stored value; in tmAuto mode the 32-bit value of the
  // first stored pixel (the bottom-left one), or 0 without storage.
  platform::TColor GetTransparentColor() const;
  void SetTransparentColor(platform::TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);
  const TRect& ClipRect() const { return FClipRect; }
  void SetClipRect(const TRect& rect);
  bool OwnsBits() const { return FOwnsBits; }
  std::uint8_t* Bits() const { return FBits; }
  const TBlitter& Blitter() const { return FBlitter; }
  void SetBlitter(const TBlitter& blitter) { FBlitter = blitter; }
  // The stored fixed transparent colour, whatever the mode.
  platform::TColor FixedTransparentColor() const { return FTransparentColor; }

  TSurfaceEvent OnChange;

  // Copies pixels and drawing properties into another surface; any other
  // destination is refused by the framework's assignment error.
  void AssignTo(platform::TPersistent& dest) override;
  // Defines the binary property "Data" (written only when there are pixels).
  void DefineProperties(platform::TFiler& filer) override;

  // Storage, provided by a subclass (see the header comment).
  virtual void AllocateBits() = 0;
  virtual void ReleaseBits() = 0;

  // Reselects the pixel routine and fires OnChange.
  virtual void Changed();
  // Chooses the Blitter from Opacity, Masked and Transparent, through the
  // surface's actual class.
  virtual void SelectBlitter();

  // The seven pixel routines. Each row of Count pixels is worked left to right;
  // then Src moves back SrcBack bytes and Dst DstBack bytes from the row's end.
  virtual void BlitAlpha(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                         std::int32_t count, std::int32_t rows);
  virtual void BlitCopy(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                        std::int32_t count, std::int32_t rows);
  virtual void BlitOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                           std::int32_t count, std::int32_t rows);
  virtual void BlitMasked(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                          std::int32_t count, std::int32_t rows);
  virtual void BlitMaskedOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                                 std::int32_t count, std::int32_t rows);
  virtual void BlitTransparent(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                               std::int32_t count, std::int32_t rows);
  virtual void BlitTransparentOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                      std::int32_t dstBack, std::int32_t count, std::int32_t rows);

  // The 3 x 3 filter of the pixels within the clip rectangle.
  virtual void Filter(TDIBFilter& params);
  // Copies the drawing properties (and the Blitter pair) into another surface;
  // a destination that is not a surface raises EDIBError.
  virtual void CopyPropertiesTo(platform::TPersistent& dest);
  // Draws the w x h region at (srcX, srcY) of this surface onto dest at (x, y),
  // clipped to dest's clip rectangle and size, rotated and scaled when Angle
  // or the scales ask for it.
  virtual void Draw(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, TAbstractSuperDIB& dest,
                    std::uint16_t srcX, std::uint16_t srcY);
  // Draws the region's alpha bytes only.
  virtual void DrawMask(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, TAbstractSuperDIB& dest,
                        std::uint16_t srcX, std::uint16_t srcY);
  // Gives up own pixels and uses the source's buffer.
  virtual void ShareBits(TAbstractSuperDIB& source);
  virtual void Fill(platform::TColor color);
  virtual void FillRect(platform::TColor color, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Shows a rectangle on an 8-bit palette device context through the
  // palette's lookup table.
  virtual void Render8Bit(platform::HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::uint16_t srcX, std::uint16_t srcY, std::uint32_t spare, const TDIBPalette& palette);
  virtual void SetDefaults();
  virtual void Resize(std::uint16_t newWidth, std::uint16_t newHeight);
  // Renders this surface rotated and scaled into every pixel of dest.
  virtual void RenderTransformed(TAbstractSuperDIB& dest);
  virtual bool HasBits() const;

  void FillAlpha(std::uint8_t alpha);
  void ReadData(platform::TStream& stream);
  void WriteData(platform::TStream& stream);

 protected:
  // The default construction: defaults, no storage, Blitter BlitCopy.
  TAbstractSuperDIB();
  struct TSharingTag {};
  static constexpr TSharingTag kSharing{};
  // The base construction only, for the sharing construction.
  explicit TAbstractSuperDIB(TSharingTag);

  // For storage subclasses' destructors.
  void ReleaseOwnedBits();
  void SetBitsPointer(std::uint8_t* bits) { FBits = bits; }

 private:
  void DrawTransformed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, TAbstractSuperDIB& dest);
  std::uint32_t FirstPixel() const;

  TAngle FAngle = 0;
  bool FAutoSize = false;
  TRect FClipRect;
  std::uint16_t FHeight = 0;
  bool FMasked = false;
  std::uint8_t FOpacity = 0;
  bool FOwnsBits = false;
  double FScaleX = 0.0;
  double FScaleY = 0.0;
  bool FTransparent = false;
  platform::TColor FTransparentColor = 0;
  TTransparentMode FTransparentMode = tmAuto;
  std::uint16_t FWidth = 0;
  TBlitter FBlitter;
  std::uint8_t* FBits = nullptr;
  // A sharing surface may describe at most this many pixels (its source's).
  std::uint32_t FSharedPixels = 0;
};

}  // namespace dib
