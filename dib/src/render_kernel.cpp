// The scalar rendering kernel, the reference for every other, and the choice
// of the kernel RenderTransformed uses.
#include <cstdlib>
#include <cstring>

#include "render_pixel.h"

namespace dib::render {

namespace detail {

extern const TRenderKernel kAvx2Render;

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

const TRenderKernel* Avx2Render()
{
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return &detail::kAvx2Render;
#endif
  return nullptr;
}

const TRenderKernel& ChooseRender(const char* request)
{
  const bool narrow = request && (std::strcmp(request, "scalar") == 0 || std::strcmp(request, "sse2") == 0);
  const TRenderKernel* avx2 = Avx2Render();
  if (!narrow && avx2) return *avx2;
  return ScalarRender();
}

const TRenderKernel& ActiveRender()
{
  static const TRenderKernel& active = ChooseRender(std::getenv("ORBITS_BLIT"));
  return active;
}

}  // namespace dib::render
