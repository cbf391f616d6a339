/*
 * Supplies a complete kernel set built from plain per-pixel loops and makes it the active one
 * whatever the processor. The table's entries hand a small function to Walk, which calls it for
 * each pixel of the rectangle. ScalarKernels and ActiveKernels return that same table, while the
 * SSE2 and AVX2 queries answer null.
 */
#include <cstring>

#include "dib/blit_kernels.h"

namespace dib::kernels {
namespace {
template <class F>
void Walk(const TBlitArgs& a, F f)
{
  const std::uint8_t* s = a.Src;
  std::uint8_t* d = a.Dst;
  for (std::int32_t r = 0; r < a.Rows; ++r) {
    for (std::int32_t i = 0; i < a.Count; ++i, s += 4, d += 4) f(s, d);
    // The inner loop leaves s at the end of the row, so SrcBack has to cover the pixels just
    // walked as well as the distance to the next row.
    s -= a.SrcBack;
    d -= a.DstBack;
  }
}
inline std::uint8_t Mix(std::uint32_t s, std::uint32_t d, std::uint32_t w) { return (s * w + d * (255 - w)) >> 8; }
void Alpha(const TBlitArgs& a) { Walk(a, [](auto s, auto d) { d[3] = s[3]; }); }
void Copy(const TBlitArgs& a) { Walk(a, [](auto s, auto d) { std::memcpy(d, s, 4); }); }
void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  Walk(a, [o](auto s, auto d) { for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], o); });
}
void Masked(const TBlitArgs& a)
{
  Walk(a, [](auto s, auto d) { for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], s[3]); });
}
void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  Walk(a, [o](auto s, auto d) { const std::uint32_t w = (s[3] * o) >> 8; for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], w); });
}
void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  Walk(a, [key](auto s, auto d) {
    // Masking before the comparison also clears the alpha byte that is stored: 0xFF102030 arrives
    // as 0x00102030.
    std::uint32_t p; std::memcpy(&p, s, 4); p &= 0xFFFFFF;
    if (p != (key & 0xFFFFFF)) std::memcpy(d, &p, 4);
  });
}
void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  Walk(a, [key, o](auto s, auto d) {
    std::uint32_t p; std::memcpy(&p, s, 4);
    if ((p & 0xFFFFFF) != (key & 0xFFFFFF)) for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], o);
  });
}
const TKernelSet kScalar{"scalar", Alpha, Copy, Opacity, Masked, MaskedOpacity, Transparent, TransparentOpacity};
}  // namespace
const TKernelSet& ScalarKernels() { return kScalar; }
// Null means the set is not available, so a caller has to test the pointer before using it.
const TKernelSet* Sse2Kernels() { return nullptr; }
const TKernelSet* Avx2Kernels() { return nullptr; }
const TKernelSet& ActiveKernels() { return kScalar; }
}  // namespace dib::kernels
