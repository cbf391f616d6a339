// The scalar rendering kernel, the reference for every other.
#include "render_pixel.h"

namespace dib::kernels::render {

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

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::scalar {

const TRenderKernel kRender{render::RunScalar};

}  // namespace dib::kernels::scalar
