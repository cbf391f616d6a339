/*
 * Moves the bubbles and paints them into the back buffer. Once InitBubbles has set all twenty,
 * ComposeFrame draws and advances the counted ones through StepBubbles, which takes each position
 * from BubbleCorner and then calls AdvanceBubble. Nothing here clears the buffer between frames,
 * so bubbles paint over earlier ones until ReshuffleBubbles blackens it.
 */
#include "animation/bubble_field.h"

#include <cmath>

#include "dib/abstract_super_dib.h"
#include "platform/system.h"

namespace animation {

void InitBubbles(TBubbles& bubbles)
{
  for (int i = 1; i <= kBubbleCount; ++i) {
    TBubble& b = bubbles[i - 1];
    const Extended fullCircle = ExtendedProduct(360, kDegree);
    // Bubble i starts at i times 18 degrees, so bubble 20 stands at a full circle. Each operation
    // rounds, so regrouping them could change the last bits.
    b.OrbitAngle = ExtendedProduct(ExtendedQuotient(fullCircle, 20), i);
    b.RadiusX = b.RadiusY = 10 * i - 1;
    b.RadiusXStep = b.RadiusYStep = 1;
    b.OrbitStep = kStartOrbitStep;
    b.Fade = static_cast<std::uint8_t>(12 * i);
    b.FadeStep = 1;
  }
}

void AdvanceBubble(TBubble& b)
{
  b.OrbitAngle = ExtendedSum(b.OrbitAngle, b.OrbitStep);
  // Only the low 8 bits of the step are added: -1 subtracts 1.
  b.Fade = static_cast<std::uint8_t>(b.Fade + static_cast<std::uint8_t>(b.FadeStep));
  b.RadiusX += b.RadiusXStep;
  b.RadiusY += b.RadiusYStep;
  if (b.Fade == 0 || b.Fade == 255) b.FadeStep = -b.FadeStep;
  // The step flips one past the bound: 250 goes to 251, then back to 250, which no longer trips
  // the test. This relies on steps of 1.
  if (b.RadiusX < -250 || b.RadiusX > 250) b.RadiusXStep = -b.RadiusXStep;
  if (b.RadiusY < -200 || b.RadiusY > 200) b.RadiusYStep = -b.RadiusYStep;
}

void ReshuffleBubbles(std::uint32_t now, TBubbles& bubbles, std::int32_t& bubbleCount, std::uint32_t& reshuffleTick,
                      dib::TAbstractSuperDIB& backBuffer)
{
  if (!ReshuffleDue(now, reshuffleTick)) return;
  backBuffer.Fill(0);
  bubbleCount = platform::Random(19) + 1;
  bubbles[0].OrbitStep = ExtendedQuotient(platform::Random(125), 1000);
  // Bubbles beyond the new count get the step too, but stand still until a later count includes
  // them.
  for (int i = 1; i < kBubbleCount; ++i) bubbles[i].OrbitStep = bubbles[0].OrbitStep;
  reshuffleTick = now;
}

// In bubble 1's first state, radius 9 at 18 degrees, the products 8.56 and 2.78 become 8 and 2.
TPoint BubbleCorner(const TBubble& b, std::int32_t centreX, std::int32_t centreY)
{
  // The casts truncate toward zero.
  const auto dx = static_cast<std::int32_t>(ExtendedProduct(ToExtended(std::cos(b.OrbitAngle)), b.RadiusX));
  const auto dy = static_cast<std::int32_t>(ExtendedProduct(ToExtended(std::sin(b.OrbitAngle)), b.RadiusY));
  return {centreX - dx, centreY - dy};
}

void ComposeFrame(TBubbles& bubbles, std::int32_t bubbleCount, std::int32_t centreX, std::int32_t centreY,
                  dib::TAbstractSuperDIB& bubbleSprite, dib::TAbstractSuperDIB& logoSprite,
                  dib::TAbstractSuperDIB& backBuffer)
{
  StepBubbles(bubbles, bubbleCount, centreX, centreY, [&](const TBubble& b, TPoint corner) {
    bubbleSprite.SetOpacity(b.Fade);
    bubbleSprite.Draw(corner.X, corner.Y, bubbleSprite.Width(), bubbleSprite.Height(), backBuffer, 0, 0);
  });
  logoSprite.Draw(0, 0, logoSprite.Width(), logoSprite.Height(), backBuffer, 0, 0);
}

}  // namespace animation
