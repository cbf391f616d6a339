// Cuts a run of mixed frames of any size into buffers of any size.
//
// Contract:
// - Fill copies frames into `out` one after another until it is full; what a
//   frame has left over goes first into the next Fill. It asks `next` for a
//   frame whenever the current one is used up; `next(frame)` returns false at
//   the end of the music, otherwise it sets `frame` (possibly empty).
// - Fill returns false when the music ended: `next` said so, or it gave
//   kMaxEmptyFrames empty frames in a row. The rest of `out` is then silence
//   (zero bytes), and so is all of it when the feed is not asked to play.
// - The work of one Fill is bounded by its length and kMaxEmptyFrames, so a
//   source that never yields a sample cannot keep it spinning.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace npmod32 {

inline constexpr int kMaxEmptyFrames = 64;

class TFrameFeed {
 public:
  template <typename Next>
  bool Fill(std::uint8_t* out, std::size_t length, Next&& next)
  {
    std::size_t filled = 0;
    int emptyFrames = 0;
    bool more = true;
    while (filled < length) {
      if (frame_.empty()) {
        if (!next(frame_) || (frame_.empty() && ++emptyFrames >= kMaxEmptyFrames)) {
          more = false;
          Drop();
          break;
        }
        if (frame_.empty()) continue;
        emptyFrames = 0;
      }
      const std::size_t n = std::min(length - filled, frame_.size());
      std::memcpy(out + filled, frame_.data(), n);
      frame_ = frame_.subspan(n);
      filled += n;
    }
    if (filled < length) std::memset(out + filled, 0, length - filled);
    return more;
  }

  // Forgets what is left of the current frame (after a seek or a restart).
  void Drop() { frame_ = {}; }

 private:
  std::span<const std::uint8_t> frame_;
};

}  // namespace npmod32
