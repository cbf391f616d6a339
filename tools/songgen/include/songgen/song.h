// A tracker song in a form shared by the S3M and the XM writer: mono 16-bit
// samples, patterns of cells, an order list. Only what both formats express the
// same way is modelled, so the two files written from one song play alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace songgen {

// Notes count semitones from C-0: C-4 is 48. A sample is tuned by its rate:
// note C-4 plays it at that rate, so a tone of period (rate / 261.34 Hz)
// samples sounds as C-4. Rates are 8363 Hz times a power of two, which both
// formats state exactly (S3M as C2SPD, XM as a relative note, finetune 0).
inline constexpr std::uint8_t kNoNote = 0xFF;
inline constexpr int kMaxNote = 95;  // B-7, the highest note both formats hold
inline constexpr int kBaseRate = 8363;

struct TSample {
  std::string Name;  // at most 22 characters are written
  int Rate = kBaseRate * 2;
  std::vector<std::int16_t> Data;
  std::uint32_t LoopStart = 0;   // in sample frames
  std::uint32_t LoopLength = 0;  // 0: not looped
  std::uint8_t Volume = 64;      // 0..64
};

enum class TEffect : std::uint8_t {
  None,
  VolumeSlide,  // param 0x0y slides down by y, 0xx0 up by x, on every tick but the first
  SetPanning,   // param 0..15, left to right (S3M S8x; XM 8xx with the value times 17)
};

struct TCell {
  std::uint8_t Note = kNoNote;
  std::uint8_t Instrument = 0;  // 1-based; 0: none
  std::int8_t Volume = -1;      // 0..64; -1: none
  TEffect Effect = TEffect::None;
  std::uint8_t Param = 0;
};

inline constexpr int kRowsPerPattern = 64;

struct TPattern {
  explicit TPattern(int channels) : Channels(channels), Cells(static_cast<std::size_t>(channels) * kRowsPerPattern) {}
  TCell& At(int row, int channel) { return Cells[static_cast<std::size_t>(row) * Channels + channel]; }
  const TCell& At(int row, int channel) const { return Cells[static_cast<std::size_t>(row) * Channels + channel]; }
  int Channels;
  std::vector<TCell> Cells;
};

struct TSong {
  std::string Title;  // at most 20 characters are written
  int Channels = 0;
  std::vector<std::uint8_t> ChannelPan;  // per channel, 0..15; the S3M header's default
  int Speed = 6;                         // ticks per row
  int Tempo = 125;                       // BPM: a tick lasts 2.5 / Tempo seconds
  std::vector<std::uint8_t> Orders;
  std::vector<TPattern> Patterns;
  std::vector<TSample> Samples;  // instrument n plays Samples[n - 1]
};

}  // namespace songgen
