// The 3 x 3 filter of a surface's pixels.
#include <memory>

#include "dib/abstract_super_dib.h"
#include "dib/kernel_choice.h"
#include "dib/win_dib.h"

namespace dib {

void TAbstractSuperDIB::Filter(TDIBFilter& params)
{
  // Without inner pixels there is nothing to compute: the surface is left as
  // it is, and nothing is fired.
  if (FWidth < 3 || FHeight < 3 || !FBits) return;

  // The filtered image; its border keeps the zeroes of new storage.
  const std::unique_ptr<TWinDIB> image = CreateSized<TWinDIB>(FWidth, FHeight);
  kernels::TFilterArgs args{FBits, image->Bits(), FWidth, FHeight, {}, {}, 0};
  std::int32_t weightSum = 0;
  for (int i = 0; i < 9; ++i) {
    args.Weights[i] = params.Weights[i];
    weightSum += params.Weights[i];
  }
  args.Bias[0] = params.BlueBias;
  args.Bias[1] = params.GreenBias;
  args.Bias[2] = params.RedBias;
  args.Divisor = params.Divisor > 0 ? params.Divisor : weightSum;
  kernels::ActiveFilter().Run(args);

  image->SetOpacity(params.DrawOpacity);
  image->Draw(0, 0, FWidth, FHeight, *this, 0, 0);
}

}  // namespace dib
