// The scalar filter kernel, the reference for every other, and the choice of
// the kernel Filter uses.
#include "dib/detail/filter_kernel.h"
#include "dib/kernel_choice.h"
#include "filter_pixel.h"

namespace dib::filter {

namespace detail {

#if defined(__x86_64__) || defined(__i386__)
// Without extern, a const object at namespace scope would have internal linkage and need an
// initializer here.
extern const TFilterKernel kAvx2Filter;
extern const TFilterKernel kSse2Filter;
extern const TFilterKernel kSse41Filter;
#endif
#if defined(__aarch64__)
extern const TFilterKernel kNeonFilter;
#endif

namespace {

// Divide is chosen once per call.
template <bool Divide>
void FilterRows(const TFilterArgs& a, const TDivider& divider)
{
  // A block width of 0 compiles the block loop out, so the empty lambda is never called and
  // FilterPixel works each inner pixel.
  WalkInnerRows<0, Divide>(a, divider, [](auto...) {});
}

// Only the divisor's low 16 bits decide: 65536 gives 0 and means no division, 65535 gives -1.
// MakeDivider divides by the magnitude and must not see 0.
void RunScalar(const TFilterArgs& a)
{
  const std::int16_t e = LowDivisor(a);
  if (e != 0)
    FilterRows<true>(a, MakeDivider(e));
  else
    FilterRows<false>(a, TDivider{});
}

const TFilterKernel kScalarFilter{"scalar", RunScalar};

}  // namespace

}  // namespace detail

const TFilterKernel& ScalarFilter() { return detail::kScalarFilter; }

const TFilterKernel& FilterFor(TInstructionSet set)
{
  switch (set) {
#if defined(__x86_64__) || defined(__i386__)
    case TInstructionSet::Avx2: return detail::kAvx2Filter;
    case TInstructionSet::Sse41: return detail::kSse41Filter;
    case TInstructionSet::Sse2: return detail::kSse2Filter;
#endif
#if defined(__aarch64__)
    case TInstructionSet::Neon: return detail::kNeonFilter;
#endif
    // Sets without a kernel in this build get the scalar one.
    default: return ScalarFilter();
  }
}

const TFilterKernel& ActiveFilter()
{
  // Chosen on the first call and kept for the rest of the run.
  static const TFilterKernel& active = FilterFor(ActiveInstructionSet());
  return active;
}

}  // namespace dib::filter
