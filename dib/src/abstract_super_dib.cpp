/*
 * Keeps the size, pixel pointer and drawing properties of a surface, and copies, shares and
 * streams its pixels. Storage itself comes from the virtual AllocateBits and ReleaseBits, which
 * Resize calls only while the surface owns its bits; a sharing surface borrows FBits and is held
 * to the pixel count in FSharedPixels. Property setters ignore an unchanged value and otherwise
 * end in Changed, which picks the pixel routine again before telling the listener. Assignment and
 * streaming both go through Resize before any pixel is written, so the buffer fits the incoming
 * data.
 */
#include "dib/abstract_super_dib.h"

#include <cstring>
#include <utility>

namespace dib {

using platform::TColor;

TAbstractSuperDIB::TAbstractSuperDIB()
{
  FBits = nullptr;
  FBlitter = {&TAbstractSuperDIB::BlitCopy, this};
  FOwnsBits = true;
  SetDefaults();
}

TAbstractSuperDIB::TAbstractSuperDIB(TSharingTag) {}

// Frees no pixels: a derived class's ReleaseBits can no longer be reached from here, so storage
// must be released while the derived part still exists.
TAbstractSuperDIB::~TAbstractSuperDIB() = default;

void TAbstractSuperDIB::ReleaseOwnedBits()
{
  if (FOwnsBits && FBits) ReleaseBits();
}

// Does not call Changed, so the routine in FBlitter stays as it was and OnChange is not raised.
void TAbstractSuperDIB::SetDefaults()
{
  FAngle = 0;
  FMasked = false;
  FOpacity = 255;
  FScaleX = 100.0;
  FScaleY = 100.0;
  FTransparent = false;
}

void TAbstractSuperDIB::Resize(std::uint16_t newWidth, std::uint16_t newHeight)
{
  if (newWidth == FWidth && newHeight == FHeight) return;
  // A zero side becomes 1, so setting the width to 10 while the height is still 0 gives a 10 x 1
  // surface.
  if (newWidth == 0) newWidth = 1;
  if (newHeight == 0) newHeight = 1;
  // A sharing surface has no storage of its own to grow into: it may never
  // describe more pixels than its source's buffer holds.
  if (!FOwnsBits && std::uint32_t{newWidth} * newHeight > FSharedPixels)
    throw EDIBError("Cannot resize a surface that shares another surface's pixels beyond their size");
  if (FOwnsBits && FBits) ReleaseBits();
  FWidth = newWidth;
  FHeight = newHeight;
  if (FOwnsBits) AllocateBits();
  // Edges are inclusive, hence the minus 1. Each real size change discards an earlier clip
  // rectangle.
  FClipRect = TRect{0, 0, FWidth - 1, FHeight - 1};
}

void TAbstractSuperDIB::SetWidth(std::uint16_t value) { Resize(value, FHeight); }

void TAbstractSuperDIB::SetHeight(std::uint16_t value) { Resize(FWidth, value); }

void TAbstractSuperDIB::SetClipRect(const TRect& rect)
{
  FClipRect = rect;
  if (FClipRect.Left > FClipRect.Right) std::swap(FClipRect.Left, FClipRect.Right);
  if (FClipRect.Top > FClipRect.Bottom) std::swap(FClipRect.Top, FClipRect.Bottom);
  // Each edge is clamped on one side only, so a rectangle wholly outside stays empty: at width
  // 100, columns 150..200 become Left 150, Right 99.
  if (FClipRect.Right >= FWidth) FClipRect.Right = FWidth - 1;
  if (FClipRect.Left < 0) FClipRect.Left = 0;
  if (FClipRect.Bottom >= FHeight) FClipRect.Bottom = FHeight - 1;
  if (FClipRect.Top < 0) FClipRect.Top = 0;
}

void TAbstractSuperDIB::SetAngle(TAngle value)
{
  if (value == FAngle) return;
  FAngle = value;
  Changed();
}

void TAbstractSuperDIB::SetAutoSize(bool value)
{
  if (value == FAutoSize) return;
  FAutoSize = value;
  Changed();
}

void TAbstractSuperDIB::SetMasked(bool value)
{
  if (value == FMasked) return;
  FMasked = value;
  Changed();
}

void TAbstractSuperDIB::SetOpacity(std::uint8_t value)
{
  if (value == FOpacity) return;
  FOpacity = value;
  Changed();
}

void TAbstractSuperDIB::SetScale(double value)
{
  if (value == FScaleX && value == FScaleY) return;
  FScaleX = value;
  FScaleY = value;
  Changed();
}

void TAbstractSuperDIB::SetScaleX(double value)
{
  if (value == FScaleX) return;
  FScaleX = value;
  Changed();
}

void TAbstractSuperDIB::SetScaleY(double value)
{
  if (value == FScaleY) return;
  FScaleY = value;
  Changed();
}

void TAbstractSuperDIB::SetTransparent(bool value)
{
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TAbstractSuperDIB::SetTransparentMode(TTransparentMode value)
{
  if (value == FTransparentMode) return;
  FTransparentMode = value;
  Changed();
}

std::uint32_t TAbstractSuperDIB::FirstPixel() const
{
  std::uint32_t p = 0;
  if (FBits) std::memcpy(&p, FBits, 4);
  return p;
}

TColor TAbstractSuperDIB::GetTransparentColor() const
{
  // In automatic mode the colour is the first stored pixel, all 32 bits of it, or 0 without a
  // buffer; it follows the picture as that pixel changes.
  return FTransparentMode == tmFixed ? FTransparentColor : static_cast<TColor>(FirstPixel());
}

void TAbstractSuperDIB::SetTransparentColor(TColor value)
{
  if (value == GetTransparentColor()) return;
  FTransparentColor = value;
  Changed();
}

void TAbstractSuperDIB::Changed()
{
  SelectBlitter();
  if (OnChange) OnChange(this);
}

void TAbstractSuperDIB::CopyPropertiesTo(platform::TPersistent& dest)
{
  auto* d = dynamic_cast<TAbstractSuperDIB*>(&dest);
  if (!d) throw EDIBError(std::string("Cannot assign a TAbstractDIB to a ") + dest.ClassName());
  // Checked before the first write, so a refused copy leaves the destination untouched.
  if (!d->FOwnsBits && std::uint32_t{FWidth} * FHeight > d->FSharedPixels)
    throw EDIBError("Cannot resize a surface that shares another surface's pixels beyond their size");
  d->FAngle = FAngle;
  d->FAutoSize = FAutoSize;
  d->FMasked = FMasked;
  d->FOpacity = FOpacity;
  d->FScaleX = FScaleX;
  d->FScaleY = FScaleY;
  d->FTransparent = FTransparent;
  d->FTransparentColor = FTransparentColor;
  d->FTransparentMode = FTransparentMode;
  d->FBlitter = FBlitter;
  // An owning destination keeps its size, which must match its allocation; AssignTo resizes it
  // beforehand.
  if (!d->FOwnsBits) {
    d->FWidth = FWidth;
    d->FHeight = FHeight;
  }
}

void TAbstractSuperDIB::AssignTo(platform::TPersistent& dest)
{
  auto* d = dynamic_cast<TAbstractSuperDIB*>(&dest);
  if (!d) {
    platform::TPersistent::AssignTo(dest);
    return;
  }
  d->Resize(FWidth, FHeight);
  // The buffers may be one and the same when one surface shares the other's pixels, which memmove
  // allows.
  if (FWidth > 0 && FHeight > 0 && d->FBits && FBits)
    std::memmove(d->FBits, FBits, std::size_t(d->FWidth) * d->FHeight * 4);
  CopyPropertiesTo(*d);
  d->Changed();
}

void TAbstractSuperDIB::ShareBits(TAbstractSuperDIB& source)
{
  if (FOwnsBits && FBits) ReleaseBits();
  FOwnsBits = false;
  // Must precede CopyPropertiesTo, which tests this limit. A sharing source passes on its own
  // limit rather than its current size: shrunk to 50 x 50 over a 100 x 100 buffer, it still hands
  // on 10000.
  FSharedPixels = source.FOwnsBits ? std::uint32_t{source.FWidth} * source.FHeight : source.FSharedPixels;
  source.CopyPropertiesTo(*this);
  FBits = source.FBits;
}

bool TAbstractSuperDIB::HasBits() const { return FBits != nullptr || !FOwnsBits; }

void TAbstractSuperDIB::DefineProperties(platform::TFiler& filer)
{
  platform::TPersistent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](platform::TStream& s) { ReadData(s); }, [this](platform::TStream& s) { WriteData(s); },
      FBits != nullptr);
}

void TAbstractSuperDIB::WriteData(platform::TStream& stream)
{
  // Width then height, low byte first: a width of 300 is stored as 44, 1.
  const std::uint8_t size[4] = {std::uint8_t(FWidth), std::uint8_t(FWidth >> 8), std::uint8_t(FHeight),
                                std::uint8_t(FHeight >> 8)};
  stream.WriteBuffer(size, 4);
  if (FBits) stream.WriteBuffer(FBits, std::int64_t{FWidth} * FHeight * 4);
  stream.Seek(0, platform::TStream::Origin::Beginning);
}

void TAbstractSuperDIB::ReadData(platform::TStream& stream)
{
  stream.Seek(0, platform::TStream::Origin::Beginning);
  // Zeroed so that missing header bytes read as 0, a size that Resize raises to 1.
  std::uint8_t size[4] = {};
  stream.Read(size, 4);
  Resize(static_cast<std::uint16_t>(size[0] | (size[1] << 8)), static_cast<std::uint16_t>(size[2] | (size[3] << 8)));
  // A short stream leaves the remaining pixels as Resize left them.
  if (FBits) stream.Read(FBits, std::int64_t{FWidth} * FHeight * 4);
}

}  // namespace dib
