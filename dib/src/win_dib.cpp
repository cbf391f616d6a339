#include "dib/win_dib.h"

#include <utility>

namespace dib {

using namespace platform;

TCustomWinDIB::TCustomWinDIB() : FCanvas(std::make_unique<TCanvas>()) {}

TCustomWinDIB::~TCustomWinDIB()
{
  FCanvas.reset();
  ReleaseOwnedBits();
}

void TCustomWinDIB::AllocateBits()
{
  HDC screen = GetDC(nullptr);
  TDibSection storage(screen);
  const TBitmapInfo256 header(Width(), Height(), 32);
  if (!storage.CreateSection(header.Info())) {
    // Give back what this call obtained; the canvas stays unbound, as
    // ReleaseBits (or the default constructor) left it.
    storage.Release();
    FRetired.Release();
    const DWORD error = GetLastError();
    ReleaseDC(nullptr, screen);
    SetLastError(error);
    RaiseWindowsError();
  }
  FStorage = std::move(storage);
  FRetired.Release();
  SetBitsPointer(FStorage.Bits());
  ReleaseDC(nullptr, screen);
  if (FCanvas) FCanvas->SetHandle(FStorage.Context());
}

void TCustomWinDIB::ReleaseBits()
{
  GdiFlush();
  FRetired = std::move(FStorage);
  SetBitsPointer(nullptr);
  // Nothing may draw through the old context any more.
  if (FCanvas) FCanvas->SetHandle(nullptr);
}

}  // namespace dib
