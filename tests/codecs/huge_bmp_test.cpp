// BMPs of one row of 32-bit pixels at and just past the decoders' pixel
// limit: 2^26 pixels make rows of 2^28 bytes, past what a 32-bit stride
// product holds. The files are made sparse in the test and mapped, so their
// 256 MB cost no disk space.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using platform::codecs::DecodeBmp;
using platform::codecs::ECodecError;
using platform::codecs::TDibImage;

constexpr std::int64_t kWidth = std::int64_t{1} << 26;
constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16;  // file header, information header, four masks

// A 32-bit BMP with alpha masks, width x 1, whose last pixel is (B, G, R, A) =
// (1, 2, 3, 4) and all others zero; the bytes between are a hole in the file.
class THugeBmp {
 public:
  explicit THugeBmp(std::int64_t width)
  {
    path_ = std::filesystem::temp_directory_path() / ("huge-" + std::to_string(getpid()) + ".bmp");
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
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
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

#if !defined(__SANITIZE_ADDRESS__)
// Memory the system refuses is reported as the decoder's error, not as
// std::bad_alloc. A child process with a small address-space limit decodes the
// file (the sanitizers reserve far more address space than any such limit).
TEST(HugeBmp, MemoryTheSystemRefusesIsACodecError)
{
  const THugeBmp file(kWidth - 1);
  ASSERT_FALSE(file.Bytes().empty());
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for what is mapped already and some more, not for 256 MB of pixels.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    std::size_t mapped = 0;
    if (std::FILE* status = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(status, "%zu", &mapped) != 1) mapped = 0;
      std::fclose(status);
    }
    limit.rlim_cur = mapped * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
    setrlimit(RLIMIT_AS, &limit);
    int code = 1;
    try {
      DecodeBmp(file.Bytes());
      code = 2;
    } catch (const ECodecError&) {
      code = 0;
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: decoded after all, 3: another exception escaped";
}
#endif

}  // namespace
