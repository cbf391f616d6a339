// Rotated and scaled drawing: the transformed path of Draw and
// RenderTransformed.
//
// Conventions: steps and positions are 8.8 fixed point (signed 32-bit, 256 is
// one pixel). Sizes and steps computed in floating point are rounded to
// nearest with ties to even (std::nearbyint in the default rounding mode);
// positions are truncated toward zero. Rows are counted as stored, from the
// bottom row of the picture upwards.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "dib/abstract_super_dib.h"
#include "dib/kernel_choice.h"
#include "dib/trig_tables.h"
#include "dib/win_dib.h"

namespace dib {

namespace {

// An angle outside 0..359 is taken modulo 360, so it never reads outside a
// table and turns the picture as far as the whole degrees say.
int TableIndex(TAngle angle) { return angle % kTrigTableSize; }

// A side of the temporary surface: rounded, then taken as an unsigned 16-bit
// value (modulo 65536, as the sized construction receives it). A side that is
// not a finite number of pixels gives 0, which the construction makes 1.
std::uint16_t BoxSide(double side)
{
  const double rounded = std::nearbyint(side);
  if (!(std::fabs(rounded) < 0x1p63)) return 0;
  return static_cast<std::uint16_t>(static_cast<std::int64_t>(rounded));
}

// One 8.8 step: a table entry divided by a scale factor, formed as
// (entry x size) / (size x scale) and rounded. A step that does not fit 32
// bits (a scale near 0, or not a number) is refused rather than converted.
std::int32_t Step(std::int32_t entry, std::uint16_t size, double scale)
{
  const double quotient = size ? (double(entry) * size) / (size * scale) : entry / scale;
  const double rounded = std::nearbyint(quotient);
  if (!(std::fabs(rounded) <= 2147483647.0))
    throw EDIBError("Cannot render a surface at this scale: a step of 1/256 pixel does not fit 32 bits");
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

void TAbstractSuperDIB::DrawTransformed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                        TAbstractSuperDIB& dest)
{
  std::uint16_t boxWidth = static_cast<std::uint16_t>(w);
  std::uint16_t boxHeight = static_cast<std::uint16_t>(h);
  if (FAutoSize) {
    // The box that holds the whole turned and scaled picture; the sine and
    // cosine are exact here, not the tables' 8.8 values.
    const double a = TableIndex(FAngle) * std::numbers::pi / 180;
    const double ws = w * FScaleX / 100;
    const double hs = h * FScaleY / 100;
    boxWidth = BoxSide(std::fabs(std::cos(a) * ws) + std::fabs(std::sin(a) * hs));
    boxHeight = BoxSide(std::fabs(std::sin(a) * ws) + std::fabs(std::cos(a) * hs));
  }
  // Owned by this call: freed when it returns or an exception passes.
  const std::unique_ptr<TWinDIB> box = CreateSized<TWinDIB>(boxWidth, boxHeight);
  RenderTransformed(*box);
  box->SetMasked(FMasked);
  box->SetOpacity(FOpacity);
  if (FTransparent) {
    box->SetTransparent(true);
    box->SetTransparentMode(tmFixed);
    box->SetTransparentColor(GetTransparentColor());
  }
  // The routine runs on this surface, reading its Opacity and transparent
  // colour; under DrawMask it is BlitAlpha, so the turned alpha is drawn.
  box->SetBlitter(FBlitter);
  box->Draw(x, y, box->Width(), box->Height(), dest, 0, 0);
}

void TAbstractSuperDIB::RenderTransformed(TAbstractSuperDIB& dest)
{
  const double sx = FScaleX / 100;
  const double sy = FScaleY / 100;
  if (sx == 0.0 || sy == 0.0)
    throw platform::EZeroDivide("Cannot render a surface with a scale of 0: ScaleX and ScaleY must not be 0");
  // A destination without storage has no pixel to write.
  if (!dest.FBits) return;

  // Per destination column the source moves (ux, vx), per destination row
  // (uy, vy). The sums are kept in unsigned 32-bit arithmetic, which wraps
  // as signed 32-bit sums would, without overflow; each is read back as a
  // signed value before it is used.
  const int a = TableIndex(FAngle);
  const auto ux = static_cast<std::uint32_t>(Step(CosTable()[a], FWidth, sx));
  const auto vx = static_cast<std::uint32_t>(Step(SinTable()[a], FHeight, sy));
  const auto uy = static_cast<std::uint32_t>(Step(CosTable90()[a], FWidth, sx));
  const auto vy = static_cast<std::uint32_t>(Step(SinTable90()[a], FHeight, sy));

  // Outside the picture: alpha 0 for a masked source, else its key value.
  const std::uint32_t outside = FMasked ? 0u : static_cast<std::uint32_t>(GetTransparentColor());
  const std::uint32_t destWidth = dest.FWidth;
  const std::uint32_t destHeight = dest.FHeight;
  auto* out = reinterpret_cast<std::uint32_t*>(dest.FBits);

  const std::int32_t halfWidth = FWidth / 2;
  const std::int32_t halfHeight = FHeight / 2;
  if (halfWidth == 0 || halfHeight == 0 || !FBits) {
    // No column (or row) satisfies the strict bounds.
    for (std::uint32_t i = 0, n = destWidth * destHeight; i < n; ++i) out[i] = outside;
    dest.Changed();
    return;
  }

  // U and V start half the destination away from its centre.
  kernels::TRenderArgs args{};
  args.RowU = 0u - ux * (destWidth / 2) - uy * (destHeight / 2);
  args.RowV = 0u - vx * (destWidth / 2) - vy * (destHeight / 2);
  args.Ux = ux, args.Vx = vx, args.Uy = uy, args.Vy = vy;
  // -hw < trunc(U / 256) < hw holds exactly when -256 hw < U < 256 hw.
  args.ReachU = 256u * static_cast<std::uint32_t>(halfWidth);
  args.ReachV = 256u * static_cast<std::uint32_t>(halfHeight);
  args.SourceWidth = FWidth;
  args.Centre = reinterpret_cast<const std::uint32_t*>(FBits) + halfHeight * std::int32_t{FWidth} + halfWidth;
  args.Outside = outside;
  args.Dst = out;
  args.Width = destWidth;
  args.Height = destHeight;
  kernels::ActiveRender().Run(args);
  dest.Changed();
}

}  // namespace dib
