// The scalar reference: every family's formulas pixel by pixel, on every
// processor.
#include "dib/kernel_choice.h"

namespace dib::kernels::scalar {

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"scalar", [] { return true; }, &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::scalar
