#include <cassert>
#include <cmath>

#include "byte_writer.h"
#include "songgen/writers.h"

namespace songgen {
namespace {

constexpr std::uint32_t kHeaderSize = 276;            // counted from its own field, order table included
constexpr std::uint32_t kInstrumentHeaderSize = 263;  // as FastTracker 2 writes it
constexpr std::uint32_t kSampleHeaderSize = 40;
constexpr unsigned kEffectPanning = 0x08;
constexpr unsigned kEffectVolumeSlide = 0x0A;

// Rate = 8363 Hz * 2^(relative note / 12); the rates of song.h are exact octaves.
int RelativeNote(int rate)
{
  return static_cast<int>(std::lround(12.0 * std::log2(static_cast<double>(rate) / kBaseRate)));
}

void WritePattern(detail::TByteWriter& out, const TPattern& pattern)
{
  out.U32(9);  // pattern header length
  out.U8(0);   // packing type
  out.U16(kRowsPerPattern);
  const std::size_t sizeAt = out.Size();
  out.U16(0);
  const std::size_t start = out.Size();
  for (int row = 0; row < kRowsPerPattern; ++row) {
    for (int c = 0; c < pattern.Channels; ++c) {
      const TCell& cell = pattern.At(row, c);
      const bool hasNote = cell.Note != kNoNote;
      const bool hasInstrument = cell.Instrument != 0;
      const bool hasVolume = cell.Volume >= 0;
      const bool hasEffect = cell.Effect != TEffect::None;
      out.U8(0x80 | (hasNote ? 1 : 0) | (hasInstrument ? 2 : 0) | (hasVolume ? 4 : 0) | (hasEffect ? 8 | 16 : 0));
      if (hasNote) out.U8(cell.Note + 1u);  // 1 is C-0
      if (hasInstrument) out.U8(cell.Instrument);
      if (hasVolume) out.U8(0x10 + static_cast<unsigned>(cell.Volume));
      if (hasEffect) {
        if (cell.Effect == TEffect::VolumeSlide) {
          out.U8(kEffectVolumeSlide);
          out.U8(cell.Param);
        } else {
          out.U8(kEffectPanning);
          out.U8((cell.Param & 0x0F) * 17u);
        }
      }
    }
  }
  out.PatchU16(sizeAt, static_cast<unsigned>(out.Size() - start));
}

void WriteInstrument(detail::TByteWriter& out, const TSample& s)
{
  const std::size_t start = out.Size();
  out.U32(kInstrumentHeaderSize);
  out.Text(s.Name, 22);
  out.U8(0);   // type
  out.U16(1);  // one sample
  out.U32(kSampleHeaderSize);
  out.Zeros(96);       // every note plays sample 0
  out.Zeros(48 + 48);  // envelope points, unused
  out.Zeros(2);        // no volume or panning envelope points
  out.Zeros(6);        // sustain and loop points
  out.U8(0);           // volume envelope off
  out.U8(0);           // panning envelope off
  out.Zeros(4);        // no vibrato
  out.U16(0);          // no fadeout
  out.Zeros(kInstrumentHeaderSize - (out.Size() - start));
  assert(out.Size() - start == kInstrumentHeaderSize);

  out.U32(static_cast<std::uint32_t>(2 * s.Data.size()));  // lengths in bytes
  out.U32(2 * s.LoopStart);
  out.U32(2 * s.LoopLength);
  out.U8(s.Volume);
  out.U8(0);                              // finetune
  out.U8((s.LoopLength ? 1 : 0) | 0x10);  // forward loop, 16-bit
  out.U8(128);                            // centred
  out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(RelativeNote(s.Rate))));
  out.U8(0);
  out.Text(s.Name, 22);

  std::int16_t previous = 0;
  for (std::int16_t v : s.Data) {
    out.U16(static_cast<std::uint16_t>(v - previous));  // wraps modulo 2^16, as the reader undoes it
    previous = v;
  }
}

}  // namespace

std::vector<std::uint8_t> WriteXM(const TSong& song)
{
  detail::TByteWriter out;
  out.Text("Extended Module: ", 17);
  out.Text(song.Title, 20);
  out.U8(0x1A);
  out.Text("Orbits songgen", 20);
  out.U16(0x0104);
  out.U32(kHeaderSize);
  out.U16(static_cast<unsigned>(song.Orders.size()));
  out.U16(0);  // restart at the first order
  out.U16(static_cast<unsigned>(song.Channels));
  out.U16(static_cast<unsigned>(song.Patterns.size()));
  out.U16(static_cast<unsigned>(song.Samples.size()));
  out.U16(1);  // linear frequency table
  out.U16(static_cast<unsigned>(song.Speed));
  out.U16(static_cast<unsigned>(song.Tempo));
  for (std::size_t i = 0; i < 256; ++i) out.U8(i < song.Orders.size() ? song.Orders[i] : 0);
  assert(out.Size() == 60 + kHeaderSize);

  for (const TPattern& p : song.Patterns) WritePattern(out, p);
  for (const TSample& s : song.Samples) WriteInstrument(out, s);
  return out.Take();
}

}  // namespace songgen
