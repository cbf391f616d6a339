#include "dib/win_dib.h"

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
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width(), Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  SetLastError(0);
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) {
    // Give back what this call obtained; the canvas stays bound to the
    // context of the previous size, which ReleaseBits already let go of.
    const DWORD error = GetLastError();
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    SetLastError(error);
    RaiseWindowsError();
  }
  FHandle = dc;
  FSectionBitmap = section;
  SetBitsPointer(static_cast<std::uint8_t*>(bits));
  GdiFlush();
  FOldBitmap = SelectObject(FHandle, FSectionBitmap);
  ReleaseDC(nullptr, screen);
  if (FCanvas) FCanvas->SetHandle(FHandle);
}

void TCustomWinDIB::ReleaseBits()
{
  GdiFlush();
  SelectObject(FHandle, FOldBitmap);
  DeleteObject(FSectionBitmap);
  DeleteDC(FHandle);
  SetBitsPointer(nullptr);
  // Nothing may draw through the old context any more.
  FHandle = nullptr;
  FSectionBitmap = nullptr;
  FOldBitmap = nullptr;
  if (FCanvas) FCanvas->SetHandle(nullptr);
}

}  // namespace dib
