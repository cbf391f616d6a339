#include "parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using npmod32::ParsePlugParameters;
using npmod32::TPlugParameters;

constexpr const char* kFullText =
    "controls|stereo|loop|true|vucolor|#0000ff|bgcolor|#000000|vucolorhi|#ffffff|spcolor|#0000ff|spcolorhi|#ffff00";

// The text in a heap block of exactly its own size, so that AddressSanitizer
// reports any read past the terminating zero.
TPlugParameters ParseExact(const std::string& text)
{
  auto block = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(block.get(), text.c_str(), text.size() + 1);
  return ParsePlugParameters(block.get());
}

TEST(PlugParameters, ReadsEveryPairOfTheComponentsText)
{
  const TPlugParameters p = ParseExact(kFullText);
  EXPECT_EQ(p.Controls, "stereo");
  EXPECT_TRUE(p.Loop);
  EXPECT_EQ(p.VuColor, 0x0000FFu);
  EXPECT_EQ(p.BackgroundColor, 0x000000u);
  EXPECT_EQ(p.VuColorHigh, 0xFFFFFFu);
  EXPECT_EQ(p.SpectrumColor, 0x0000FFu);
  EXPECT_EQ(p.SpectrumColorHigh, 0xFFFF00u);
}

TEST(PlugParameters, MalformedTextsAreReadAsFarAsTheyMakeSense)
{
  const TPlugParameters defaults;
  struct TCase {
    const char* Text;
    bool Loop;
    const char* Controls;
    std::uint32_t Background;
  };
  const TCase cases[] = {
      {"", false, "", defaults.BackgroundColor},
      {"loop", false, "", defaults.BackgroundColor},  // no bar
      {"|", false, "", defaults.BackgroundColor},
      {"loop|true|", true, "", defaults.BackgroundColor},          // trailing bar
      {"loop|true|controls", true, "", defaults.BackgroundColor},  // odd count
      {"controls|mono|loop", false, "mono", defaults.BackgroundColor},
      {"loop|", false, "", defaults.BackgroundColor},  // empty value
      {"loop|TRUE", true, "", defaults.BackgroundColor},
      {"loop|yes", false, "", defaults.BackgroundColor},              // not a boolean
      {"loop|true|loop|false", false, "", defaults.BackgroundColor},  // the last one counts
      {"||loop|true", true, "", defaults.BackgroundColor},            // an empty pair
      {"|loop|true", false, "", defaults.BackgroundColor},            // out of step: "loop" is a value
      {"bgcolor|#12ab9F", false, "", 0x12AB9Fu},
      {"bgcolor|#12ab9", false, "", defaults.BackgroundColor},      // too short
      {"bgcolor|#12ab9ff", false, "", defaults.BackgroundColor},    // too long
      {"bgcolor|12ab9ff", false, "", defaults.BackgroundColor},     // no '#'
      {"bgcolor|#12ag9f", false, "", defaults.BackgroundColor},     // not hex
      {"volume|11|loop|true", true, "", defaults.BackgroundColor},  // unknown name
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TPlugParameters p = ParseExact(c.Text);
    EXPECT_EQ(p.Loop, c.Loop);
    EXPECT_EQ(p.Controls, c.Controls);
    EXPECT_EQ(p.BackgroundColor, c.Background);
  }
}

TEST(PlugParameters, NullTextReadsAsEmpty) { EXPECT_FALSE(ParsePlugParameters(nullptr).Loop); }

TEST(PlugParameters, VeryLongTextsAreReadUpToTheLimit)
{
  // A megabyte of pairs: the ones within the limit count, the rest are never read.
  std::string text = "loop|true|controls|";
  text += std::string(1 << 20, 'x');
  const TPlugParameters p = ParseExact(text);
  EXPECT_TRUE(p.Loop);
  EXPECT_EQ(p.Controls.size(), npmod32::kMaxParameterText - std::strlen("loop|true|controls|"));

  std::string late(npmod32::kMaxParameterText, '|');
  late += "loop|true";
  EXPECT_FALSE(ParseExact(late).Loop);
}

TEST(PlugParameters, ATextWithoutTerminatorIsNotReadPastTheLimit)
{
  auto block = std::make_unique<char[]>(npmod32::kMaxParameterText);
  std::memset(block.get(), 'a', npmod32::kMaxParameterText);
  std::memcpy(block.get(), "loop|true|controls|", 19);
  const TPlugParameters p = ParsePlugParameters(block.get());
  EXPECT_TRUE(p.Loop);
  EXPECT_EQ(p.Controls.size(), npmod32::kMaxParameterText - 19);
}

}  // namespace
