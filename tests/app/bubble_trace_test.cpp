// bubble-trace proves that two builds move the bubbles alike, so it must move
// them as the program does: after the same frames on the same clock its last
// line holds the bubble count and the twenty angles of the real main window.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "animation/bubble_field.h"
#include "app/form1.h"
#include "app/headless_run.h"
#include "npmod32_fake.h"
#include "support/programs.h"

namespace {

// The last line of a text.
std::string LastLine(std::string text)
{
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);  // npos + 1 is 0
}

// An angle as bubble-trace prints it: [-]mantissa:exponent, the mantissa's
// 64 bits in hex.
animation::Extended ParseAngle(const std::string& word)
{
  const bool negative = word[0] == '-';
  const std::size_t colon = word.find(':');
  const auto mantissa = std::stoull(word.substr(negative, colon - negative), nullptr, 16);
  const int exponent = std::stoi(word.substr(colon + 1));
  const animation::Extended m = std::ldexp(static_cast<animation::Extended>(mantissa), -animation::kExtendedDigits);
  return std::ldexp(negative ? -m : m, exponent);
}

}  // namespace

// 1,300 frames pass the first reshuffle (frame 1,201), which draws a new count
// and speed: a trace that moves other bubbles than the frame step, or moves
// them otherwise, ends with other angles.
TEST(BubbleTrace, EndsWhereTheProgramsFrameStepEnds)
{
  constexpr std::uint32_t kFrames = 1300;
  fakeplug::Reset();
  app::THeadlessSession session(0);
  for (std::uint32_t k = 1; k <= kFrames; ++k) session.Idle(k * animation::kFramePeriod);
  const app::TForm1& form = session.Form();

  const test_support::TProgramRun trace =
      test_support::RunProgram(BUBBLE_TRACE, {"--frames", std::to_string(kFrames), "--every", std::to_string(kFrames)});
  ASSERT_EQ(trace.Status, 0) << trace.Err;
  const std::string line = LastLine(trace.Out);
  std::istringstream words(line);
  std::string frameWord, countWord, cornersWord, hash;
  unsigned long frame = 0;
  int count = 0;
  ASSERT_TRUE(words >> frameWord >> frame >> countWord >> count >> cornersWord >> hash) << line;
  EXPECT_EQ(frame, kFrames);
  EXPECT_EQ(count, form.BubbleCount);
  for (const animation::TBubble& b : form.Bubbles) {
    std::string angle;
    ASSERT_TRUE(words >> angle) << line;
    EXPECT_EQ(ParseAngle(angle), b.OrbitAngle) << angle;
  }
}
