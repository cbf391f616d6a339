// The public BMP corpus: good files decode to their reference pixels;
// questionable and bad files decode to a well-formed picture or are refused
// with ECodecError.
#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;
using namespace codecs_test;
using platform::codecs::DecodeBmp;
using platform::codecs::ECodecError;

namespace {

// Returns the sorted stems of the .bmp files in one corpus folder. A missing folder gives an empty
// list instead of the exception directory_iterator would throw, so callers that need the corpus
// must check for empty themselves.
std::vector<std::string> FilesIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (!fs::is_directory(std::string(ORBITS_BMPSUITE_DIR) + "/" + folder)) return names;
  for (const auto& entry : fs::directory_iterator(std::string(ORBITS_BMPSUITE_DIR) + "/" + folder))
    if (entry.path().extension() == ".bmp") names.push_back(entry.path().stem().string());
  // Directory iteration has no specified order; sorting keeps runs and their failure traces
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BmpCorpus, GoodFilesMatchTheirReferencePixels)
{
  const auto names = FilesIn("g");
  ASSERT_FALSE(names.empty()) << "no BMP corpus at " << ORBITS_BMPSUITE_DIR;
  // The exact count makes a partly copied corpus fail instead of quietly testing fewer files.
  ASSERT_EQ(names.size(), 14u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(std::string(ORBITS_BMPSUITE_DIR) + "/g/" + name + ".bmp");
    const TPngPicture ref = ReadPng(std::string(ORBITS_BMPSUITE_DIR) + "/ref/" + name + ".png");
    ASSERT_GT(ref.Width, 0);
    platform::codecs::TDibImage image;
    ASSERT_NO_THROW(image = DecodeBmp(file));
    ASSERT_TRUE(WellFormed(image));
    ASSERT_EQ(image.Width, ref.Width);
    ASSERT_EQ(image.Height, ref.Height);
    // Differences are counted, so a wrongly decoded file gives one failure rather than one for
    // each pixel.
    int mismatches = 0;
    for (int y = 0; y < ref.Height; ++y)
      for (int x = 0; x < ref.Width; ++x) {
        const auto rgb = RgbAt(image, x, y);
        // The reference holds three bytes per pixel, top row first: in a picture 100 wide, pixel
        // (2, 1) starts at (1 * 100 + 2) * 3 = 306.
        const std::uint8_t* want = &ref.Pixels[(static_cast<std::size_t>(y) * ref.Width + x) * 3];
        mismatches += rgb[0] != want[0] || rgb[1] != want[1] || rgb[2] != want[2];
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(BmpCorpus, QuestionableAndBadFilesDecodeOrAreRefused)
{
  for (const char* folder : {"q", "b"})
    for (const std::string& name : FilesIn(folder)) {
      SCOPED_TRACE(std::string(folder) + "/" + name);
      const Bytes file = ReadFile(std::string(ORBITS_BMPSUITE_DIR) + "/" + folder + "/" + name + ".bmp");
      // Either outcome passes, but only ECodecError is caught; an exception of another type fails
      // the test.
      try {
        EXPECT_TRUE(WellFormed(DecodeBmp(file)));
      } catch (const ECodecError& e) {
        EXPECT_NE(std::string(e.what()).find("BMP: "), std::string::npos);
      }
    }
}

TEST(BmpCorpus, HopelessFilesAreRefused)
{
  ASSERT_FALSE(FilesIn("b").empty()) << "no BMP corpus at " << ORBITS_BMPSUITE_DIR;
  // Each file is paired with a fragment of its expected message, so a refusal for some other
  // reason fails.
  const std::pair<const char*, const char*> cases[] = {
      {"badbitcount", "bit count"}, {"badplanes", "planes"},    {"badwidth", "width"},
      {"reallybig", "too large"},   {"shortfile", "truncated"}, {"rletopdown", "top-down"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(std::string(ORBITS_BMPSUITE_DIR) + "/b/" + name + ".bmp");
    try {
      DecodeBmp(file);
      // Reached only if DecodeBmp returned; ADD_FAILURE does not throw or return, so the remaining
      // cases still run.
      ADD_FAILURE() << "decoded";
    } catch (const ECodecError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
