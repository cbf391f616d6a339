// The scalar filter kernel, the reference for every other.
#include "filter_pixel.h"

namespace dib::kernels::filter {

namespace {

// Divide is chosen once per call.
template <bool Divide>
void FilterRows(const TFilterArgs& a, const TDivider& divider)
{
  WalkInnerRows<0, Divide>(a, divider, [](auto...) {});
}

void RunScalar(const TFilterArgs& a)
{
  const std::int16_t e = LowDivisor(a);
  if (e != 0)
    FilterRows<true>(a, MakeDivider(e));
  else
    FilterRows<false>(a, TDivider{});
}

}  // namespace

}  // namespace dib::kernels::filter

namespace dib::kernels::scalar {

const TFilterKernel kFilter{filter::RunScalar};

}  // namespace dib::kernels::scalar
