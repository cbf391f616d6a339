/*
 * Maps private anonymous pages, which read as zero, and turns MAP_FAILED into null so the
 * destructor skips munmap.
 */
#include <sys/mman.h>

#include "zero_pages.h"

namespace codecs_test {

TZeroPages::TZeroPages(std::size_t size) : size_(size)
{
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map != MAP_FAILED) data_ = static_cast<std::uint8_t*>(map);
}

TZeroPages::~TZeroPages()
{
  if (data_) munmap(data_, size_);
}

}  // namespace codecs_test
