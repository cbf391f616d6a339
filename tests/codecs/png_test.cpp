// PNG writer: what it writes reads back unchanged; a path it cannot write
// gives ECodecError.
#include <filesystem>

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
  EXPECT_THROW(platform::codecs::WritePng("/tmp/x.png", 0, 1, 3, pixel), platform::codecs::ECodecError);
}

}  // namespace
