// Types shared by the surface classes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sysutils.h"

namespace dib {

// Rotation in whole degrees, 0..359.
using TAngle = std::uint16_t;

enum TTransparentMode : std::uint8_t { tmAuto = 0, tmFixed = 1 };

// Four signed edges; all inclusive when used as a clip rectangle.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Parameters of the 3 x 3 filter.
struct TDIBFilter {
  std::uint32_t Reserved = 0;  // not read by the filter
  std::int16_t RedBias = 0;
  std::int16_t GreenBias = 0;
  std::int16_t BlueBias = 0;
  std::uint8_t DrawOpacity = 255;
  std::int32_t Divisor = 0;      // 0 or less: the sum of the weights
  std::int16_t Weights[9] = {};  // row above, own row, row below; left to right
};

// Misuse of a surface.
class EDIBError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// Raises the framework's general exception for a refused system resource:
// "Windows error (" + the last-error number + ") " + the system's text.
[[noreturn]] void RaiseWindowsError();

// The system's message text for the calling thread's last-error value, line
// break included; empty when the system has none.
std::string WindowsErrorText();

}  // namespace dib
