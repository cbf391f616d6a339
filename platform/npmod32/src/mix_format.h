// The format of the mix, on both sides of the helper's channel: 16-bit
// signed stereo frames in the machine's byte order at kOutputRate.
#pragma once

#include <cstddef>

namespace npmod32 {

inline constexpr int kOutputRate = 44100;
inline constexpr std::size_t kBytesPerFrame = 4;

// How long `bytes` of mix play, in whole milliseconds, at least 1.
constexpr int PlayTimeMs(std::size_t bytes)
{
  const std::size_t ms = bytes / kBytesPerFrame * 1000 / kOutputRate;
  return ms < 1 ? 1 : static_cast<int>(ms);
}

}  // namespace npmod32
