/*
 * Ties a memory context to a DIB section selected into it, so the same pixels can be drawn on and
 * written directly. The section needs the context from the constructor; Release undoes both, and a
 * move leaves the source empty, which makes its own Release return at once.
 */
#include <utility>

#include "platform/gdi.h"

namespace platform {

TBitmapInfo256::TBitmapInfo256(std::int32_t width, std::int32_t height, std::uint16_t bitCount)
{
  Header = {sizeof(BITMAPINFOHEADER), width, height, 1, bitCount, BI_RGB, 0, 0, 0, 0, 0};
}
static_assert(offsetof(TBitmapInfo256, Colors) == offsetof(BITMAPINFO, bmiColors));

TDibSection::TDibSection(HDC dc) : context_(CreateCompatibleDC(dc)) {}

TDibSection::TDibSection(TDibSection&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      section_(std::exchange(other.section_, nullptr)),
      oldBitmap_(std::exchange(other.oldBitmap_, nullptr)),
      bits_(std::exchange(other.bits_, nullptr))
{
}

TDibSection& TDibSection::operator=(TDibSection&& other) noexcept
{
  if (this != &other) {
    Release();
    context_ = std::exchange(other.context_, nullptr);
    section_ = std::exchange(other.section_, nullptr);
    oldBitmap_ = std::exchange(other.oldBitmap_, nullptr);
    bits_ = std::exchange(other.bits_, nullptr);
  }
  return *this;
}

bool TDibSection::CreateSection(const BITMAPINFO* info)
{
  void* memory = nullptr;
  // Cleared first, so that an error code read after a failure does not predate this call.
  SetLastError(0);
  section_ = CreateDIBSection(context_, info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (!section_) return false;
  bits_ = static_cast<std::uint8_t*>(memory);
  GdiFlush();
  oldBitmap_ = SelectObject(context_, section_);
  return true;
}

void TDibSection::Release()
{
  if (!context_ && !section_) return;
  // The cleanup calls may change the error code; the caller's is put back at the end.
  const DWORD error = GetLastError();
  if (section_) {
    // A bitmap must not be deleted while it is selected, so the old one goes back first.
    SelectObject(context_, oldBitmap_);
    DeleteObject(section_);
  }
  if (context_) DeleteDC(context_);
  context_ = nullptr;
  section_ = nullptr;
  oldBitmap_ = nullptr;
  bits_ = nullptr;
  SetLastError(error);
}

}  // namespace platform
