// The decode-picture tool: pictures of each kind become RGBA PNGs with the
// icon's mask as alpha; a refused file exits with status 1 and a message.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/programs.h"
#include "test_support.h"

using namespace codecs_test;

namespace {

test_support::TProgramRun RunTool(const std::string& in, const std::string& out)
{
  return test_support::RunProgram(ORBITS_DECODE_PICTURE, {in, out});
}

// Gives each test its own scratch folder. TearDown runs even after a failed ASSERT has left the
// test body, so the folder is removed then too.
class DecodePicture : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_support::MakeScratchFolder("decode_picture_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(DecodePicture, WritesRgbaPngs)
{
  const struct {
    const char* Asset;
    int Width, Height, Transparent;
  } cases[] = {{"background.jpg", 600, 450, 0},
               {"bubble.bmp", 64, 64, 0},
               {"logo.bmp", 178, 41, 0},
               {"orbits.ico", 32, 32, 349}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asset);
    // Each case writes the same out.png, so the status must be asserted first: after a failed run,
    // the previous case's picture could be read instead.
    ASSERT_EQ(RunTool(AssetPath(c.Asset), Path("out.png")).Status, 0);
    const TPngPicture png = ReadPng(Path("out.png"), true);
    ASSERT_EQ(png.Width, c.Width);
    ASSERT_EQ(png.Height, c.Height);
    int transparent = 0;
    // Visits only the alpha bytes, at offsets 3, 7, 11 and so on. Alpha must be fully off or fully
    // on; the icon has 349 zeros among its 32 * 32 = 1024 pixels.
    for (std::size_t i = 3; i < png.Pixels.size(); i += 4) {
      ASSERT_TRUE(png.Pixels[i] == 0 || png.Pixels[i] == 255);
      transparent += png.Pixels[i] == 0;
    }
    EXPECT_EQ(transparent, c.Transparent);
  }
  // The logo's palette is resolved: its bottom-left pixel is yellow.
  ASSERT_EQ(RunTool(AssetPath("logo.bmp"), Path("logo.png")).Status, 0);
  const TPngPicture logo = ReadPng(Path("logo.png"), true);
  // Row 40 is the last of 41, at four bytes per pixel: offset 40 * 178 * 4 = 28480.
  const std::uint8_t* bottomLeft = &logo.Pixels[static_cast<std::size_t>(40) * 178 * 4];
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[1], 255);
  EXPECT_EQ(bottomLeft[2], 0);
}

TEST_F(DecodePicture, RefusedFileExitsWithStatusOne)
{
  const Bytes jpeg = Asset("background.jpg");
  // The temporary stream closes at the end of the statement, so the file is flushed before the
  // tool opens it.
  std::ofstream(Path("cut.jpg"), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), 5000);
  std::ofstream(Path("text.txt")) << "not a picture\n";
  // missing.bmp is never created, which covers an input that cannot be opened.
  for (const char* name : {"cut.jpg", "text.txt", "missing.bmp"}) {
    SCOPED_TRACE(name);
    const test_support::TProgramRun run = RunTool(Path(name), Path("out.png"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(name), std::string::npos) << run.Err;
  }
}

}  // namespace
