// The bubble field: twenty bubbles circling the viewport centre on ellipses
// whose radii grow and shrink, with pulsing opacities, and the reshuffle that
// every 30 seconds clears the picture and draws a new count and speed.
//
// Angles are 80-bit extended floats. That matters: the angles grow without
// bound and are never reduced, so after some minutes the position of a bubble
// depends on the last bits of a long sum of 0.025 steps, and only the same
// precision reproduces the same picture frame by frame.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace dib {
class TAbstractSuperDIB;
}

namespace animation {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "bubble angles need the 80-bit extended type");

struct TBubble {
  Extended OrbitAngle = 0;  // radians, never reduced to a range
  Extended OrbitStep = 0;   // radians per frame, the same for every bubble
  std::uint8_t Fade = 0;    // the opacity the bubble is drawn with
  std::int32_t FadeStep = 0;
  std::int32_t RadiusX = 0;  // multiplies the cosine; may be negative
  std::int32_t RadiusY = 0;  // multiplies the sine; may be negative
  std::int32_t RadiusYStep = 0;
  std::int32_t RadiusXStep = 0;
};

inline constexpr int kBubbleCount = 20;
// Bubble i (1..20) is element i - 1.
using TBubbles = std::array<TBubble, kBubbleCount>;

// 0.025 as the nearest extended value.
inline constexpr Extended kStartOrbitStep = 0.025L;
// pi / 180 as the nearest extended value.
inline constexpr Extended kDegree = 0.0174532925199432957692369076848861271L;
// A frame starts at least this many milliseconds after the end of the last.
inline constexpr std::uint32_t kFramePeriod = 25;
// A reshuffle needs more than this many milliseconds since the last one.
inline constexpr std::uint32_t kReshufflePeriod = 30000;

void InitBubbles(TBubbles& bubbles);
void AdvanceBubble(TBubble& bubble);

// Whether a reshuffle is due at tick count now (an unsigned 32-bit difference,
// so a wrap of the counter does no harm).
inline bool ReshuffleDue(std::uint32_t now, std::uint32_t reshuffleTick)
{
  return now - reshuffleTick > kReshufflePeriod;
}

// When due: clears backBuffer to black, draws a new count (1..19) and a new
// orbit step (0..0.124) for all twenty bubbles, and stamps now.
void ReshuffleBubbles(std::uint32_t now, TBubbles& bubbles, std::int32_t& bubbleCount, std::uint32_t& reshuffleTick,
                      dib::TAbstractSuperDIB& backBuffer);

struct TPoint {
  std::int32_t X;
  std::int32_t Y;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Where a bubble sprite's top-left corner goes: the centre minus the truncated
// cosine and sine products, formed in extended precision.
TPoint BubbleCorner(const TBubble& bubble, std::int32_t centreX, std::int32_t centreY);

// Draws bubbles 1..bubbleCount onto backBuffer at their opacities, each with
// its state before its advance, advancing each right after it is drawn; then
// the logo at (0, 0).
void ComposeFrame(TBubbles& bubbles, std::int32_t bubbleCount, std::int32_t centreX, std::int32_t centreY,
                  dib::TAbstractSuperDIB& bubbleSprite, dib::TAbstractSuperDIB& logoSprite,
                  dib::TAbstractSuperDIB& backBuffer);

}  // namespace animation
