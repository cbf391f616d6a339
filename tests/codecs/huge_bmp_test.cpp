// BMPs of one row of 32-bit pixels at and just past the decoders' pixel
// limit: 2^26 pixels make rows of 2^28 bytes, past what a 32-bit stride
// product holds. The files are made in the system's zero pages, so their
// 256 MB cost almost no memory.
//
// This file replaces the global operator new and delete (every form but the
// aligned ones, which keep the library's own pair) for the whole test program,
// so that a test can make the allocator refuse large blocks as a system short
// of memory would, on every build and under emulation alike. The forms
// allocate with malloc and free with free, so the sanitizers see matching
// pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <span>
#include <string>

#include "test_support.h"
#include "zero_pages.h"

namespace {

// Blocks of more bytes than this are refused; no limit but while a
// TRefusalAbove lives.
std::atomic<std::size_t> gRefuseAbove{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> gRefused{0};

class TRefusalAbove {
 public:
  explicit TRefusalAbove(std::size_t bytes) { gRefuseAbove = bytes; }
  ~TRefusalAbove() { gRefuseAbove = std::numeric_limits<std::size_t>::max(); }
  TRefusalAbove(const TRefusalAbove&) = delete;
  TRefusalAbove& operator=(const TRefusalAbove&) = delete;
};

void* Allocate(std::size_t size)
{
  if (size > gRefuseAbove.load(std::memory_order_relaxed)) {
    ++gRefused;
    throw std::bad_alloc();
  }
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size) noexcept
{
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

using platform::codecs::DecodeBmp;
using platform::codecs::ECodecError;
using platform::codecs::TDibImage;

constexpr std::int64_t kWidth = std::int64_t{1} << 26;
constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16;  // file header, information header, four masks

// A 32-bit BMP with alpha masks, width x 1, whose last pixel is (B, G, R, A) =
// (1, 2, 3, 4) and all others zero.
class THugeBmp {
 public:
  explicit THugeBmp(std::int64_t width) : pages_(kHeaderBytes + static_cast<std::size_t>(width) * 4)
  {
    const std::size_t size = pages_.Size();
    codecs_test::Bytes head = {'B', 'M'};
    const auto put = [&head](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) head.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(size), 4), put(0, 4), put(kHeaderBytes, 4);
    put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(1, 4), put(1, 2), put(32, 2);
    put(6, 4);  // bit fields with alpha
    put(0, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    put(0x00FF0000, 4), put(0x0000FF00, 4), put(0x000000FF, 4), put(0xFF000000, 4);
    if (!pages_.Data()) {
      ADD_FAILURE() << "no " << size << " bytes of zero pages";
      return;
    }
    std::copy(head.begin(), head.end(), pages_.Data());
    const std::uint8_t last[4] = {1, 2, 3, 4};
    std::copy(last, last + 4, pages_.Data() + size - 4);
  }
  std::span<const std::uint8_t> Bytes() const
  {
    if (!pages_.Data()) return {};
    return {pages_.Data(), pages_.Size()};
  }

 private:
  codecs_test::TZeroPages pages_;
};

TEST(HugeBmp, ARowAtThePixelLimitDecodesWithItsFullStride)
{
  const THugeBmp file(kWidth - 1);
  ASSERT_FALSE(file.Bytes().empty());
  const TDibImage image = DecodeBmp(file.Bytes());
  EXPECT_EQ(image.Width, kWidth - 1);
  EXPECT_EQ(image.Height, 1);
  ASSERT_EQ(image.BitCount, 32);
  EXPECT_EQ(image.Stride(), (std::int64_t{1} << 28) - 4);
  ASSERT_EQ(image.Bits.size(), (std::size_t{1} << 28) - 4);
  EXPECT_EQ(image.Bits[image.Bits.size() - 4], 1);
  EXPECT_EQ(image.Bits[image.Bits.size() - 1], 4);
  EXPECT_EQ(image.Bits[0], 0);
}

// 2^26 pixels wide: refused as a broken file, not by an exception of the
// library or a stride that overflowed.
TEST(HugeBmp, TwoToTheTwentySixWideIsRefused)
{
  for (const std::int64_t width : {kWidth, kWidth + 1}) {
    SCOPED_TRACE(width);
    const THugeBmp file(width);
    ASSERT_FALSE(file.Bytes().empty());
    EXPECT_THROW(DecodeBmp(file.Bytes()), ECodecError);
  }
}

// Memory the system refuses is reported as the decoder's error, not as
// std::bad_alloc: the file's 2^28 bytes of pixels are asked for while the
// allocator refuses anything above 64 MB.
TEST(HugeBmp, MemoryTheSystemRefusesIsACodecError)
{
  const THugeBmp file(kWidth - 1);
  ASSERT_FALSE(file.Bytes().empty());
  const std::size_t refusedBefore = gRefused.load();
  std::string message;
  {
    const TRefusalAbove refusal(std::size_t{64} << 20);
    try {
      DecodeBmp(file.Bytes());
      message = "decoded after all";
    } catch (const ECodecError& e) {
      message = e.what();
    } catch (const std::exception& e) {
      message = std::string("escaped: ") + e.what();
    }
  }
  EXPECT_GT(gRefused.load(), refusedBefore) << "the decoder asked for no large block";
  EXPECT_EQ(message, "BMP: not enough memory for the decoded picture");
}

}  // namespace
