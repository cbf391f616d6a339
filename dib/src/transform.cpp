#include "dib/abstract_super_dib.h"

namespace dib {

void TAbstractSuperDIB::DrawTransformed(std::int32_t, std::int32_t, std::int32_t, std::int32_t, TAbstractSuperDIB&)
{
  throw EDIBError("Rotated and scaled drawing is not available yet");
}

void TAbstractSuperDIB::RenderTransformed(TAbstractSuperDIB&)
{
  throw EDIBError("Rotated and scaled drawing is not available yet");
}

void TAbstractSuperDIB::Filter(TDIBFilter&) { throw EDIBError("Filtering is not available yet"); }

}  // namespace dib
