// Runs the real main window, form description, artwork and frame step with no
// display and a simulated clock, so that any frame can be reproduced exactly.
//
// The simulated tick count is Start during the window's creation and during
// each frame; before idle call k (k = 1 .. Frames) it is Start + k * Period,
// and the application's idle step runs once, so each idle call runs exactly
// one frame. A run starts as the program does, with the random seed at 0.
#pragma once

#include <cstdint>
#include <vector>

#include "animation/bubble_field.h"

namespace app {

class TForm1;

struct THeadlessOptions {
  std::uint32_t Frames = 1;
  // At least the frame period: the frame's wait on a clock that stands still
  // during it would never end.
  std::uint32_t Period = animation::kFramePeriod;
  std::uint32_t Start = 0;
};

struct THeadlessResult {
  // The back buffer: width x height pixels, red, green, blue, alpha bytes as
  // stored, top row first.
  std::int32_t BackWidth = 0;
  std::int32_t BackHeight = 0;
  std::vector<std::uint8_t> BackRgba;
  // The window's client area after its first paint and the frames: red,
  // green, blue, top row first.
  std::int32_t WindowWidth = 0;
  std::int32_t WindowHeight = 0;
  std::vector<std::uint8_t> WindowRgb;
};

// One headless program run: the application object and its main window,
// shown and painted, from construction to destruction. One at a time.
class THeadlessSession {
 public:
  // Throws platform::Exception when the window cannot be made.
  explicit THeadlessSession(std::uint32_t start);
  ~THeadlessSession();
  THeadlessSession(const THeadlessSession&) = delete;
  THeadlessSession& operator=(const THeadlessSession&) = delete;

  TForm1& Form() const;
  // Sets the simulated tick count and runs the idle step once.
  void Idle(std::uint32_t tick);
  // Sets the simulated tick count and runs one pass of the message loop as
  // Run does: a waiting message, or else the idle step.
  void Pass(std::uint32_t tick);
  THeadlessResult Capture() const;
};

// Throws platform::Exception, before anything runs, for a Period below the
// frame period.
THeadlessResult RunHeadless(const THeadlessOptions& options);

}  // namespace app
