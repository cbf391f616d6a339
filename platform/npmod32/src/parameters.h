// The parameter text of a plug-in instance: name|value pairs separated by
// vertical bars, e.g. "controls|stereo|loop|true|bgcolor|#000000".
//
// Contract:
// - ParsePlugParameters never reads past the text's terminating zero, nor past
//   kMaxParameterText characters; a null text reads as empty.
// - Pairs are read in order. A name without a value (an odd count, a trailing
//   bar) ends the reading; an unknown name, a repeated name's earlier value and
//   a value that does not parse are ignored, keeping the default.
// - "loop" is "true" or "false" (any case); colours are web colours #rrggbb.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace npmod32 {

inline constexpr std::size_t kMaxParameterText = 64 * 1024;

struct TPlugParameters {
  std::string Controls;  // the kind of control display; none is ever shown
  bool Loop = false;
  // Colours of the display as 0xRRGGBB, kept though nothing is drawn.
  std::uint32_t VuColor = 0x0000FF;
  std::uint32_t BackgroundColor = 0x000000;
  std::uint32_t VuColorHigh = 0xFFFFFF;
  std::uint32_t SpectrumColor = 0x0000FF;
  std::uint32_t SpectrumColorHigh = 0xFFFF00;
};

TPlugParameters ParsePlugParameters(const char* text);

}  // namespace npmod32
