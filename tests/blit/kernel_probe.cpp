// Prints the instruction set this process chose and the kernel each family
// runs, as "set blit render filter", for the kernel-choice test to start in a
// child process with the environment it sets.
#include <cstdio>

#include "dib/blit_kernels.h"
#include "dib/detail/filter_kernel.h"
#include "dib/detail/render_kernel.h"
#include "dib/kernel_choice.h"

int main()
{
  std::printf("%s %s %s %s\n", dib::InstructionSetName(dib::ActiveInstructionSet()), dib::kernels::ActiveKernels().Name,
              dib::render::ActiveRender().Name, dib::filter::ActiveFilter().Name);
  return 0;
}
