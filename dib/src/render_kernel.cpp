// The scalar rendering kernel, the reference for every other, and the choice
// of the kernel RenderTransformed uses.
#include "dib/kernel_choice.h"
#include "render_pixel.h"

namespace dib::render {

namespace detail {

#if defined(__x86_64__) || defined(__i386__)
extern const TRenderKernel kAvx2Render;
extern const TRenderKernel kSse2Render;
extern const TRenderKernel kSse41Render;
#endif
#if defined(__aarch64__)
extern const TRenderKernel kNeonRender;
#endif

namespace {

void RunScalar(const TRenderArgs& args)
{
  // A local copy, which the stores to Dst cannot alias.
  const TRenderArgs a = args;
  std::uint32_t* out = a.Dst;
  std::uint32_t rowU = a.RowU, rowV = a.RowV;
  for (std::uint32_t r = 0; r < a.Height; ++r, rowU += a.Uy, rowV += a.Vy) {
    std::uint32_t u = rowU, v = rowV;
    for (std::uint32_t c = 0; c < a.Width; ++c, u += a.Ux, v += a.Vx) *out++ = Sample(a, u, v);
  }
}

const TRenderKernel kScalarRender{"scalar", RunScalar};

}  // namespace

}  // namespace detail

const TRenderKernel& ScalarRender() { return detail::kScalarRender; }

const TRenderKernel& RenderFor(TInstructionSet set)
{
  switch (set) {
#if defined(__x86_64__) || defined(__i386__)
    case TInstructionSet::Avx2: return detail::kAvx2Render;
    case TInstructionSet::Sse41: return detail::kSse41Render;
    case TInstructionSet::Sse2: return detail::kSse2Render;
#endif
#if defined(__aarch64__)
    case TInstructionSet::Neon: return detail::kNeonRender;
#endif
    default: return ScalarRender();
  }
}

const TRenderKernel& ActiveRender()
{
  static const TRenderKernel& active = RenderFor(ActiveInstructionSet());
  return active;
}

}  // namespace dib::render
