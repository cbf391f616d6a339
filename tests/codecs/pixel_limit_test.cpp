// The decoders' pixel limit: every decoder takes a picture of kMaxPixels
// (2^26 - 1) pixels and refuses one of 2^26 as too large. BMPs of one row of
// 32-bit pixels at and just past it: 2^26 pixels make rows of 2^28 bytes, past
// what a 32-bit stride product holds; the files are made sparse in the test
// and mapped, so their 256 MB cost no disk space. JPEG and icon files whose
// headers name the sizes, decoded while the allocator refuses large blocks, so
// a picture past the size check ends at its first allocation.
//
// This file replaces the global operator new and delete (every form but the
// aligned ones, which keep the library's own pair) for its own test program,
// so that a test can make the allocator refuse large blocks as a system short
// of memory would, on every build and under emulation alike. The forms
// allocate with malloc and free with free, so the sanitizers see matching
// pairs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <string>

#include "test_support.h"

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
using platform::codecs::DecodeIcon;
using platform::codecs::DecodeJpeg;
using platform::codecs::ECodecError;
using platform::codecs::kMaxPixels;
using platform::codecs::TDibImage;

constexpr std::int64_t kWidth = std::int64_t{1} << 26;
constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16;  // file header, information header, four masks

// A 32-bit BMP with alpha masks, width x 1, whose last pixel is (B, G, R, A) =
// (1, 2, 3, 4) and all others zero; the bytes between are a hole in the file.
class THugeBmp {
 public:
  explicit THugeBmp(std::int64_t width)
  {
    // A name of its own: tests run side by side, and under WebAssembly every
    // process has the same process id.
    std::string name = (std::filesystem::temp_directory_path() / "huge-XXXXXX.bmp").string();
    const int fd = mkstemps(name.data(), 4);
    path_ = name;
    size_ = kHeaderBytes + static_cast<std::size_t>(width) * 4;
    codecs_test::Bytes head = {'B', 'M'};
    const auto put = [&head](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) head.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(size_), 4), put(0, 4), put(kHeaderBytes, 4);
    put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(1, 4), put(1, 2), put(32, 2);
    put(6, 4);  // bit fields with alpha
    put(0, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    put(0x00FF0000, 4), put(0x0000FF00, 4), put(0x000000FF, 4), put(0xFF000000, 4);
    const std::uint8_t last[4] = {1, 2, 3, 4};
    if (fd < 0 || pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        pwrite(fd, last, 4, static_cast<off_t>(size_ - 4)) != 4)
      ADD_FAILURE() << "cannot write " << path_;
    map_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map_ == MAP_FAILED) ADD_FAILURE() << "cannot map " << path_;
    close(fd);
  }
  ~THugeBmp()
  {
    if (map_ != MAP_FAILED) munmap(map_, size_);
    std::error_code error;
    std::filesystem::remove(path_, error);
  }
  std::span<const std::uint8_t> Bytes() const
  {
    if (map_ == MAP_FAILED) return {};
    return {static_cast<const std::uint8_t*>(map_), size_};
  }

 private:
  std::filesystem::path path_;
  std::size_t size_ = 0;
  void* map_ = MAP_FAILED;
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

// The background picture with its frame header's height and width replaced.
codecs_test::Bytes JpegOfSize(std::uint16_t width, std::uint16_t height)
{
  codecs_test::Bytes file = codecs_test::Asset("background.jpg");
  for (std::size_t p = 2; p + 9 <= file.size() && file[p] == 0xFF;) {
    const std::uint8_t marker = file[p + 1];
    if (marker >= 0xC0 && marker <= 0xC2) {
      file[p + 5] = static_cast<std::uint8_t>(height >> 8), file[p + 6] = static_cast<std::uint8_t>(height);
      file[p + 7] = static_cast<std::uint8_t>(width >> 8), file[p + 8] = static_cast<std::uint8_t>(width);
      return file;
    }
    p += 2 + (file[p + 2] << 8 | file[p + 3]);
  }
  ADD_FAILURE() << "background.jpg has no frame header";
  return file;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// An icon whose one image is a PNG file of width x height 8-bit RGBA pixels:
// its header, an empty data chunk and its end.
codecs_test::Bytes IconWithPngOfSize(std::uint32_t width, std::uint32_t height)
{
  codecs_test::Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto chunk = [&png](const char* type, codecs_test::Bytes data) {
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const std::uint32_t crc = Crc32(png.data() + start, png.size() - start);
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  };
  codecs_test::Bytes header;
  for (const std::uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) header.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
  codecs_test::Bytes icon = {0, 0, 1, 0, 1, 0,                                 // directory: an icon, one image
                             0, 0, 0, 0, 1, 0, 32, 0};                         // entry: 256 x 256, 32 bits
  for (const std::uint32_t v : {static_cast<std::uint32_t>(png.size()), 22u})  // its size and offset
    for (int i = 0; i < 4; ++i) icon.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  icon.insert(icon.end(), png.begin(), png.end());
  return icon;
}

std::string MessageOf(const std::function<TDibImage()>& decode)
{
  const TRefusalAbove refusal(std::size_t{64} << 20);
  try {
    decode();
    return "decoded";
  } catch (const ECodecError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("escaped: ") + e.what();
  }
}

// 8191 x 8193 is kMaxPixels, 8192 x 8192 one more.
TEST(PixelLimit, EveryDecoderTakesTheLimitAndRefusesOneMore)
{
  static_assert(8191 * 8193 == kMaxPixels);
  struct TCase {
    const char* Name;
    std::function<codecs_test::Bytes(std::uint16_t, std::uint16_t)> File;
    TDibImage (*Decode)(std::span<const std::uint8_t>);
  };
  const TCase cases[] = {
      {"JPEG", JpegOfSize, DecodeJpeg},
      {"PNG in an icon", [](std::uint16_t w, std::uint16_t h) { return IconWithPngOfSize(w, h); }, DecodeIcon},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const codecs_test::Bytes atLimit = c.File(8191, 8193);
    const codecs_test::Bytes past = c.File(8192, 8192);
    const std::string atLimitMessage = MessageOf([&] { return c.Decode(atLimit); });
    EXPECT_EQ(atLimitMessage.find("too large"), std::string::npos) << atLimitMessage;
    EXPECT_EQ(atLimitMessage.find("escaped"), std::string::npos) << atLimitMessage;
    const std::string pastMessage = MessageOf([&] { return c.Decode(past); });
    EXPECT_NE(pastMessage.find("too large"), std::string::npos) << pastMessage;
  }
}

}  // namespace
