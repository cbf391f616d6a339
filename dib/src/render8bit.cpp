#include "dib/abstract_super_dib.h"
#include "dib/dib_palette.h"

namespace dib {

TDIBPalette::~TDIBPalette()
{
  if (FPaletteHandle) platform::DeleteObject(FPaletteHandle);
}

void TAbstractSuperDIB::Render8Bit(platform::HDC, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   std::uint16_t, std::uint16_t, std::uint32_t, const TDIBPalette&)
{
  throw EDIBError("8-bit output is not available yet");
}

}  // namespace dib
