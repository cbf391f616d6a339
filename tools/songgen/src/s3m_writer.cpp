#include <algorithm>
#include <cassert>
#include <cstddef>

#include "byte_writer.h"
#include "songgen/writers.h"

namespace songgen {
namespace {

constexpr std::size_t kHeaderSize = 0x60;
constexpr std::size_t kSampleHeaderSize = 0x50;
constexpr unsigned kNoNoteByte = 255;
constexpr unsigned kCommandD = 4;   // volume slide
constexpr unsigned kCommandS = 19;  // special; S8x sets the panning

unsigned NoteByte(std::uint8_t note)
{
  if (note == kNoNote) return kNoNoteByte;
  return static_cast<unsigned>((note / 12) << 4 | (note % 12));
}

// A channel's type byte: 0..7 are the left channels L1..L8, 8..15 the right
// ones R1..R8; the pan table then places each one exactly.
std::vector<unsigned> ChannelTypes(const TSong& song)
{
  std::vector<unsigned> types;
  unsigned left = 0, right = 8;
  for (int c = 0; c < song.Channels; ++c) types.push_back(song.ChannelPan[c] < 8 ? left++ : right++);
  return types;
}

void WritePackedPattern(detail::TByteWriter& out, const TPattern& pattern)
{
  const std::size_t start = out.Size();
  out.U16(0);
  for (int row = 0; row < kRowsPerPattern; ++row) {
    for (int c = 0; c < pattern.Channels; ++c) {
      const TCell& cell = pattern.At(row, c);
      const bool hasNote = cell.Note != kNoNote || cell.Instrument != 0;
      const bool hasVolume = cell.Volume >= 0;
      const bool hasEffect = cell.Effect != TEffect::None;
      if (!hasNote && !hasVolume && !hasEffect) continue;
      out.U8(static_cast<unsigned>(c) | (hasNote ? 0x20 : 0) | (hasVolume ? 0x40 : 0) | (hasEffect ? 0x80 : 0));
      if (hasNote) {
        out.U8(NoteByte(cell.Note));
        out.U8(cell.Instrument);
      }
      if (hasVolume) out.U8(static_cast<unsigned>(cell.Volume));
      if (hasEffect) {
        if (cell.Effect == TEffect::VolumeSlide) {
          out.U8(kCommandD);
          out.U8(cell.Param);
        } else {
          out.U8(kCommandS);
          out.U8(0x80 | (cell.Param & 0x0F));
        }
      }
    }
    out.U8(0);
  }
  out.PatchU16(start, static_cast<unsigned>(out.Size() - start));
}

}  // namespace

std::vector<std::uint8_t> WriteS3M(const TSong& song)
{
  std::vector<std::uint8_t> orders = song.Orders;
  if (orders.size() % 2 != 0) orders.push_back(0xFF);  // the order count is even; 0xFF marks the end

  const std::size_t instruments = song.Samples.size();
  const std::size_t patterns = song.Patterns.size();
  // Header, orders, parapointers and pan table, then the sample headers, the
  // patterns and the sample data, each block starting on a 16-byte paragraph.
  const std::size_t tableEnd = kHeaderSize + orders.size() + 2 * instruments + 2 * patterns + 32;
  [[maybe_unused]] const std::size_t firstSampleHeader = (tableEnd + 15) / 16 * 16;

  detail::TByteWriter out;
  out.Text(song.Title, 28);
  out.U8(0x1A);
  out.U8(16);  // type: ST3 module
  out.Zeros(2);
  out.U16(static_cast<unsigned>(orders.size()));
  out.U16(static_cast<unsigned>(instruments));
  out.U16(static_cast<unsigned>(patterns));
  out.U16(0);       // flags
  out.U16(0x1320);  // created with tracker version 3.20
  out.U16(2);       // samples are unsigned
  out.Text("SCRM", 4);
  out.U8(64);  // global volume
  out.U8(static_cast<unsigned>(song.Speed));
  out.U8(static_cast<unsigned>(song.Tempo));
  out.U8(0x80 | 48);  // stereo, master volume 48
  out.U8(0);          // no ultra-click removal
  out.U8(252);        // a default pan table follows the parapointers
  out.Zeros(8);
  out.U16(0);  // no special data
  const std::vector<unsigned> types = ChannelTypes(song);
  for (int c = 0; c < 32; ++c) out.U8(c < song.Channels ? types[c] : 255);
  for (std::uint8_t o : orders) out.U8(o);

  const std::size_t instrumentPointers = out.Size();
  out.Zeros(2 * instruments);
  const std::size_t patternPointers = out.Size();
  out.Zeros(2 * patterns);
  for (int c = 0; c < 32; ++c) out.U8(c < song.Channels ? 0x20 | (song.ChannelPan[c] & 0x0F) : 0);
  out.AlignTo(16);
  assert(out.Size() == firstSampleHeader);

  std::vector<std::size_t> sampleHeaders;
  for (std::size_t i = 0; i < instruments; ++i) {
    out.PatchU16(instrumentPointers + 2 * i, static_cast<unsigned>(out.Size() / 16));
    sampleHeaders.push_back(out.Size());
    out.Zeros(kSampleHeaderSize);  // filled once the data's place is known
  }
  for (std::size_t p = 0; p < patterns; ++p) {
    out.AlignTo(16);
    out.PatchU16(patternPointers + 2 * p, static_cast<unsigned>(out.Size() / 16));
    WritePackedPattern(out, song.Patterns[p]);
  }

  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> dataOffsets;
  for (const TSample& s : song.Samples) {
    out.AlignTo(16);
    dataOffsets.push_back(out.Size());
    for (std::int16_t v : s.Data) out.U16(static_cast<std::uint16_t>(v) ^ 0x8000u);
  }
  bytes = out.Take();

  for (std::size_t i = 0; i < instruments; ++i) {
    const TSample& s = song.Samples[i];
    detail::TByteWriter h;
    const std::size_t para = dataOffsets[i] / 16;
    h.U8(1);  // a sample
    h.Text(s.Name.substr(0, 8) + ".SMP", 12);
    h.U8(static_cast<unsigned>(para >> 16));
    h.U16(static_cast<unsigned>(para & 0xFFFF));
    h.U32(static_cast<std::uint32_t>(s.Data.size()));
    h.U32(s.LoopStart);
    h.U32(s.LoopLength ? s.LoopStart + s.LoopLength : 0);
    h.U8(s.Volume);
    h.U8(0);
    h.U8(0);                           // not packed
    h.U8((s.LoopLength ? 1 : 0) | 4);  // 16-bit
    h.U32(static_cast<std::uint32_t>(s.Rate));
    h.Zeros(12);
    h.Text(s.Name, 28);
    h.Text("SCRS", 4);
    const std::vector<std::uint8_t> header = h.Take();
    assert(header.size() == kSampleHeaderSize);
    std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sampleHeaders[i]));
  }
  return bytes;
}

}  // namespace songgen
