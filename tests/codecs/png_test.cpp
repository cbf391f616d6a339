// PNG writer and reader: what the writer writes reads back unchanged; a path
// it cannot write gives ECodecError; the reader keeps partial alpha and
// refuses a damaged file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace codecs_test;

namespace {

TEST(Png, RoundTripsRgbAndRgba)
{
  const auto dir = std::filesystem::temp_directory_path() / ("codecs_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int channels : {3, 4}) {
    std::vector<std::uint8_t> pixels(5 * 3 * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 17 + 3);
    std::string name = "p";
    name += std::to_string(channels);
    name += ".png";
    const std::string path = (dir / name).string();
    platform::codecs::WritePng(path, 5, 3, channels, pixels.data());
    const TPngPicture back = ReadPng(path, channels == 4);
    EXPECT_EQ(back.Width, 5);
    EXPECT_EQ(back.Height, 3);
    EXPECT_EQ(back.Pixels, pixels);
  }
  std::filesystem::remove_all(dir);
}

TEST(Png, UnwritablePathIsAnError)
{
  const std::uint8_t pixel[3] = {1, 2, 3};
  EXPECT_THROW(platform::codecs::WritePng("/nonexistent-dir/x.png", 1, 1, 3, pixel), platform::codecs::ECodecError);
  // Here the width of 0 is the reason to refuse, not the directory.
  EXPECT_THROW(platform::codecs::WritePng("/tmp/x.png", 0, 1, 3, pixel), platform::codecs::ECodecError);
}

// Three pixels of one row: transparent, half and fully opaque. The reader
// gives them bottom-up in blue, green, red, alpha with the alpha as stored
// (the window icon's soft edges), and the mask marks only the transparent one.
TEST(Png, ReaderKeepsPartialAlpha)
{
  const auto path = std::filesystem::temp_directory_path() / ("codecs_png_alpha_" + std::to_string(::getpid()));
  const std::uint8_t rgba[] = {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255};
  platform::codecs::WritePng(path.string(), 3, 1, 4, rgba);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  const platform::codecs::TDibImage image = platform::codecs::DecodePng(file);
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(image.Bits.begin(), image.Bits.begin() + 12),
            (std::vector<std::uint8_t>{30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255}));
  EXPECT_EQ(image.TransparentMask, (std::vector<std::uint8_t>{1, 0, 0}));

  std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
  EXPECT_THROW(platform::codecs::DecodePng(cut), platform::codecs::ECodecError);
}

}  // namespace
