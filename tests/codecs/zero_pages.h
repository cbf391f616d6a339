// A large block of zero bytes from the system's own pages, never the heap:
// pages that are only read share the system's one zero page, so a block of
// hundreds of megabytes costs memory only where it is written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codecs_test {

class TZeroPages {
 public:
  explicit TZeroPages(std::size_t size);
  ~TZeroPages();
  TZeroPages(const TZeroPages&) = delete;
  TZeroPages& operator=(const TZeroPages&) = delete;

  // Null when the system refused the block.
  std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace codecs_test
