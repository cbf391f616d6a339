/*
 * Puts one surface's pixels onto another and fills a surface with a colour or an alpha value.
 * SelectBlitter stores a pixel routine in FBlitter according to opacity, mask and transparency;
 * Draw clips the requested rectangle, turns it into pointers and row steps and calls that routine,
 * which hands the work to the active kernel set. DrawMask borrows the same path with another
 * routine for the length of one call. Rows are stored bottom-up, so picture row y lies at stored
 * row FHeight - 1 - y throughout.
 */
#include <algorithm>
#include <cstring>

#include "dib/abstract_super_dib.h"
#include "dib/kernel_choice.h"

namespace dib {

void TAbstractSuperDIB::SelectBlitter()
{
  // A mask takes precedence over a transparent colour when both flags are set. The routines read
  // FOpacity as they run, so a change between two values below 255 keeps the choice valid, while a
  // change to or from 255, or of either flag, needs a new selection.
  TPixelRoutine routine;
  if (FOpacity == 255) {
    routine = FMasked        ? &TAbstractSuperDIB::BlitMasked
              : FTransparent ? &TAbstractSuperDIB::BlitTransparent
                             : &TAbstractSuperDIB::BlitCopy;
  } else {
    routine = FMasked        ? &TAbstractSuperDIB::BlitMaskedOpacity
              : FTransparent ? &TAbstractSuperDIB::BlitTransparentOpacity
                             : &TAbstractSuperDIB::BlitOpacity;
  }
  // Calls through a pointer to a virtual member dispatch on the object, so an
  // override in the actual class is what runs.
  FBlitter = {routine, this};
}

// Not among SelectBlitter's choices: DrawMask installs it. The kernel replaces the destination's
// alpha bytes and keeps its colours.
void TAbstractSuperDIB::BlitAlpha(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                  std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().Alpha({src, dst, srcBack, dstBack, count, rows});
}

void TAbstractSuperDIB::BlitCopy(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                                 std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().Copy({src, dst, srcBack, dstBack, count, rows});
}

void TAbstractSuperDIB::BlitOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                    std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().Opacity({src, dst, srcBack, dstBack, count, rows}, FOpacity);
}

void TAbstractSuperDIB::BlitMasked(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                   std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().Masked({src, dst, srcBack, dstBack, count, rows});
}

void TAbstractSuperDIB::BlitMaskedOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                          std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().MaskedOpacity({src, dst, srcBack, dstBack, count, rows}, FOpacity);
}

void TAbstractSuperDIB::BlitTransparent(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                        std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  // The key colour is fetched on each call, so changing it needs no new selection.
  kernels::ActiveBlit().Transparent({src, dst, srcBack, dstBack, count, rows},
                                    static_cast<std::uint32_t>(GetTransparentColor()));
}

void TAbstractSuperDIB::BlitTransparentOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack,
                                               std::int32_t dstBack, std::int32_t count, std::int32_t rows)
{
  kernels::ActiveBlit().TransparentOpacity({src, dst, srcBack, dstBack, count, rows},
                                           static_cast<std::uint32_t>(GetTransparentColor()), FOpacity);
}

void TAbstractSuperDIB::Draw(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, TAbstractSuperDIB& dest,
                             std::uint16_t srcX, std::uint16_t srcY)
{
  // The transformed path receives neither srcX nor srcY; the offsets count only at angle 0 with
  // both scales at 100.
  if (FAngle != 0 || FScaleX != 100.0 || FScaleY != 100.0) {
    DrawTransformed(x, y, w, h, dest);
    return;
  }
  const TRect& c = dest.FClipRect;
  // 64-bit intermediates: the steps below compare sums of 32-bit arguments.
  std::int64_t X = x, Y = y, W = w, H = h;
  // Cutting on the left must move the source start by the same amount, or the picture would shift.
  // With X = -5, W = 20 and Left = 0, k is 5: W becomes 15, srcX grows by 5 and X becomes 0.
  if (X < c.Left) {
    const std::int64_t k = c.Left - X;
    W -= k;
    srcX = static_cast<std::uint16_t>(srcX + k);
    X = c.Left;
  }
  if (Y < c.Top) {
    const std::int64_t k = c.Top - Y;
    H -= k;
    srcY = static_cast<std::uint16_t>(srcY + k);
    Y = c.Top;
  }
  // The clip rectangle's Right and Bottom are inclusive, hence the + 1; the
  // test needs no + 1 of its own, since a region ending exactly at C.Right
  // comes out of the assignment unchanged. The surface sizes below are
  // exclusive bounds.
  if (X + W > c.Right) W = std::int64_t{c.Right} - X + 1;
  // With Bottom = 99 and Y = 90, H = 20 gives 110 and is cut to 10, rows 90 to 99; H = 9 gives 99
  // and stays.
  if (Y + H > c.Bottom) H = std::int64_t{c.Bottom} - Y + 1;
  // The source limits the region too: for a width of 16 and srcX = 10, W = 20 shrinks to 6. W can
  // drop to zero or below here, which the next test catches.
  if (srcX + W > FWidth) W = std::int64_t{FWidth} - srcX;
  if (srcY + H > FHeight) H = std::int64_t{FHeight} - srcY;
  if (H < 1 || W < 1) return;
  // Not >=: X equal to the width passes here, but the next step leaves W at 0
  // and the one after stops, so no pixel past the edge is written.
  if (X > dest.FWidth || Y > dest.FHeight) return;
  if (X + W > dest.FWidth) W = dest.FWidth - X;
  if (Y + H > dest.FHeight) H = dest.FHeight - Y;
  if (W < 1 || H < 1) return;
  if (!FBits || !dest.FBits) return;

  // Both pointers start at the top row of the region, which is the last of its rows in storage.
  // The 64-bit factor keeps the product from overflowing 32 bits.
  const std::uint8_t* src = FBits + ((std::int64_t{FHeight} - 1 - srcY) * FWidth + srcX) * 4;
  std::uint8_t* dst = dest.FBits + ((std::int64_t{dest.FHeight} - 1 - Y) * dest.FWidth + X) * 4;
  // The byte distance from the end of one drawn row back to the start of the next row down the
  // picture. With W = 4 and FWidth = 10 it is 56: 16 bytes over the pixels just done and 40 over a
  // whole stored row.
  const auto srcBack = static_cast<std::int32_t>((W + FWidth) * 4);
  const auto dstBack = static_cast<std::int32_t>((W + dest.FWidth) * 4);
  (FBlitter.Object->*FBlitter.Routine)(src, dst, srcBack, dstBack, static_cast<std::int32_t>(W),
                                       static_cast<std::int32_t>(H));
  dest.Changed();
}

void TAbstractSuperDIB::DrawMask(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                 TAbstractSuperDIB& dest, std::uint16_t srcX, std::uint16_t srcY)
{
  // The destructor puts the selected routine back even if Draw throws. It has to be set up before
  // FBlitter is overwritten, since it saves the old value.
  struct Restore {
    TAbstractSuperDIB& Surface;
    TBlitter Saved;
    ~Restore() { Surface.FBlitter = Saved; }
  } restore{*this, FBlitter};
  FBlitter = {&TAbstractSuperDIB::BlitAlpha, this};
  Draw(x, y, w, h, dest, srcX, srcY);
}

void TAbstractSuperDIB::Fill(platform::TColor color)
{
  const std::uint32_t pixel = platform::ColorToPixel(color);
  if (FBits) {
    auto* p = reinterpret_cast<std::uint32_t*>(FBits);
    // Rows follow each other without gaps, so one run covers the whole surface; the cast widens
    // the product before it is formed.
    std::fill(p, p + std::size_t(FWidth) * FHeight, pixel);
  }
  Changed();
}

void TAbstractSuperDIB::FillRect(platform::TColor color, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  std::int64_t X = x, Y = y, W = w, H = h;
  if (W < 1 || H < 1) return;
  if (X + W <= 0 || Y + H <= 0) return;
  if (X >= FWidth || Y >= FHeight) return;
  // The size is cut before the origin is zeroed, as it needs the negative value: X = -3 with W =
  // 10 leaves W = 7 at X = 0.
  if (X < 0) W += X, X = 0;
  if (Y < 0) H += Y, Y = 0;
  if (X + W > FWidth) W = FWidth - X;
  if (Y + H > FHeight) H = FHeight - Y;
  if (!FBits) return;
  const std::uint32_t pixel = platform::ColorToPixel(color);
  auto* row = reinterpret_cast<std::uint32_t*>(FBits) + (std::int64_t{FHeight} - 1 - Y) * FWidth + X;
  // Stepping back by FWidth pixels moves one row down the picture.
  for (std::int64_t r = 0; r < H; ++r, row -= FWidth) std::fill(row, row + W, pixel);
}

void TAbstractSuperDIB::FillAlpha(std::uint8_t alpha)
{
  if (FBits) {
    // Alpha is the fourth byte of each pixel; steps of 4 leave the colours untouched.
    std::uint8_t* p = FBits + 3;
    for (std::size_t i = 0, n = std::size_t(FWidth) * FHeight; i < n; ++i, p += 4) *p = alpha;
  }
  // Without storage there is nothing to write, but the surface still reports
  // the change, as it does with pixels.
  Changed();
}

}  // namespace dib
