// The reference kernels: the channel formulas applied pixel by pixel.
#include <algorithm>

#include "blit_pixel.h"

namespace dib::kernels::blit {

// Copy moves rows that follow each other without a gap in both surfaces
// (whole surfaces, as the back buffer's copy to the window) as blocks of
// several rows, one memcpy each, rather than a call per row. A block stays
// well inside the caches: the C library copies a single very large block with
// stores that bypass them, slower here than row-sized copies.
inline constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;

void CopyRows(const TBlitArgs& a)
{
  const TRowOrder o = InAddressOrder(a);
  const std::size_t rowBytes = static_cast<std::size_t>(a.Count) * 4;
  if (o.SrcStep != static_cast<std::ptrdiff_t>(rowBytes) || o.DstStep != static_cast<std::ptrdiff_t>(rowBytes)) {
    ForEachRow(a, [](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
      std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
    });
    return;
  }
  const std::size_t blockRows = std::max<std::size_t>(1, kCopyBlockBytes / rowBytes);
  const std::uint8_t* s = o.Src;
  std::uint8_t* d = o.Dst;
  // After the last block nothing moves, so no address past the rows is formed.
  for (std::size_t left = static_cast<std::size_t>(a.Rows);;) {
    const std::size_t rows = std::min(left, blockRows), bytes = rows * rowBytes;
    std::memcpy(d, s, bytes);
    left -= rows;
    if (left == 0) break;
    s += bytes;
    d += bytes;
  }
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
