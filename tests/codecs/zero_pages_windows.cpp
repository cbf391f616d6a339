/*
 * Commits zero-filled pages with VirtualAlloc, null on failure; MEM_RELEASE requires size 0 and
 * frees the whole reservation.
 */
#include <windows.h>

#include "zero_pages.h"

namespace codecs_test {

TZeroPages::TZeroPages(std::size_t size) : size_(size)
{
  data_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

TZeroPages::~TZeroPages()
{
  if (data_) VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace codecs_test
