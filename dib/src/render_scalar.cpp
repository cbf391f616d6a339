// The scalar rendering kernel, the reference for every other.
#include "render_pixel.h"

namespace dib::kernels::render {

namespace {

void RunScalar(const TRenderArgs& args)
{
  const TRenderArgs a = args;
  WalkRows(a, [](std::uint32_t*, std::uint32_t, std::uint32_t) { return 0u; });
}

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::scalar {

const TRenderKernel kRender{render::RunScalar};

}  // namespace dib::kernels::scalar
