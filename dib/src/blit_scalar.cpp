// The reference kernels: the channel formulas applied pixel by pixel.
#include "blit_pixel.h"

namespace dib::kernels::blit {

void CopyRows(const TBlitArgs& a)
{
  ForEachRow(a, [](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
  });
}

namespace {

void Alpha(const TBlitArgs& a) { PixelRows(a, AlphaPixel); }

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  PixelRows(a, [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
}

void Masked(const TBlitArgs& a) { PixelRows(a, MaskedPixel); }

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  PixelRows(a, [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  PixelRows(a, [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  PixelRows(a, [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
}

}  // namespace

}  // namespace dib::kernels::blit

namespace dib::kernels::scalar {

const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::scalar
