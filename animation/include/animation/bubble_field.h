// The bubble field: twenty bubbles circling the viewport centre on ellipses
// whose radii grow and shrink, with pulsing opacities, and the reshuffle that
// every 30 seconds clears the picture and draws a new count and speed.
//
// Angles are 80-bit extended floats (see animation/extended.h). That matters:
// the angles grow without bound and are never reduced, so after some minutes
// the position of a bubble depends on the last bits of a long sum of 0.025
// steps, and only the same precision reproduces the same picture frame by
// frame.
#pragma once

#include <array>
#include <cstdint>

#include "animation/extended.h"

namespace dib {
class TAbstractSuperDIB;
}

namespace animation {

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

// 0.025 as the nearest extended value, written by its 64-bit mantissa so that a
// wider long double holds that value and not a nearer one.
inline constexpr Extended kStartOrbitStep = 0xCCCCCCCCCCCCCCCDp-69L;
// pi / 180 as the nearest extended value, likewise.
inline constexpr Extended kDegree = 0x8EFA351294E9C8AEp-69L;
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

// The centre the bubbles circle: the middle of the viewport, rounded down.
inline TPoint OrbitCentre(std::int32_t viewportWidth, std::int32_t viewportHeight)
{
  return {viewportWidth / 2, viewportHeight / 2};
}

// The bubbles' part of a frame: bubbles 1..bubbleCount (at most all twenty) in
// order, each shown to visit(bubble, corner) with its state before its
// advance, then advanced. The frame step draws in visit; tools that trace the
// field record there, so both move it alike.
template <class Visit>
void StepBubbles(TBubbles& bubbles, std::int32_t bubbleCount, std::int32_t centreX, std::int32_t centreY, Visit&& visit)
{
  for (std::int32_t i = 1; i <= bubbleCount && i <= kBubbleCount; ++i) {
    TBubble& b = bubbles[i - 1];
    visit(static_cast<const TBubble&>(b), BubbleCorner(b, centreX, centreY));
    AdvanceBubble(b);
  }
}

// Draws bubbles 1..bubbleCount onto backBuffer at their opacities, each with
// its state before its advance, advancing each right after it is drawn (see
// StepBubbles); then the logo at (0, 0).
void ComposeFrame(TBubbles& bubbles, std::int32_t bubbleCount, std::int32_t centreX, std::int32_t centreY,
                  dib::TAbstractSuperDIB& bubbleSprite, dib::TAbstractSuperDIB& logoSprite,
                  dib::TAbstractSuperDIB& backBuffer);

}  // namespace animation
