#include "module_extent.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace npmod32 {
namespace {

class TReader {
 public:
  explicit TReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Has(std::uint64_t offset, std::uint64_t count) const
  {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::optional<std::uint32_t> U8(std::uint64_t at) const
  {
    if (!Has(at, 1)) return std::nullopt;
    return bytes_[at];
  }
  std::optional<std::uint32_t> U16(std::uint64_t at) const
  {
    if (!Has(at, 2)) return std::nullopt;
    return static_cast<std::uint32_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::optional<std::uint32_t> U32(std::uint64_t at) const
  {
    const auto lo = U16(at), hi = U16(at + 2);
    if (!lo || !hi) return std::nullopt;
    return *lo | *hi << 16;
  }
  bool Matches(std::uint64_t at, const char* text) const
  {
    const std::size_t n = std::strlen(text);
    return Has(at, n) && std::memcmp(bytes_.data() + at, text, n) == 0;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::uint64_t S3MExtent(const TReader& r)
{
  const auto orders = r.U16(0x20), instruments = r.U16(0x22), patterns = r.U16(0x24);
  const auto defaultPan = r.U8(0x35);
  if (!orders || !instruments || !patterns || !defaultPan) return kBrokenLayout;
  const std::uint64_t instrumentTable = 0x60 + std::uint64_t{*orders};
  const std::uint64_t patternTable = instrumentTable + 2 * std::uint64_t{*instruments};
  std::uint64_t extent = patternTable + 2 * std::uint64_t{*patterns} + (*defaultPan == 252 ? 32 : 0);
  if (!r.Has(0, extent)) return kBrokenLayout;
  // A module with no channel at all is refused: it has nothing to play, and
  // libxmp 4.5.0 starts one whose first order names no pattern at a tempo and
  // speed of 0. Its tick length is then a division by zero converted to int:
  // INT_MIN on x86-64 (frames without samples), INT_MAX on 64-bit ARM, where
  // the mixer goes on to clear 2^64 - 8 bytes of its buffer and faults. libxmp
  // counts every channel whose setting is not 255.
  bool anyChannel = false;
  for (std::uint64_t c = 0; c < 32; ++c) anyChannel = anyChannel || *r.U8(0x40 + c) != 255;
  if (!anyChannel) return kBrokenLayout;

  for (std::uint32_t i = 0; i < *instruments; ++i) {
    const std::uint64_t at = std::uint64_t{*r.U16(instrumentTable + 2 * i)} * 16;
    if (at == 0) continue;
    const auto type = r.U8(at);
    const auto segmentHigh = r.U8(at + 0x0D), segmentLow = r.U16(at + 0x0E);
    const auto length = r.U32(at + 0x10);
    const auto flags = r.U8(at + 0x1F);
    if (!type || !segmentHigh || !segmentLow || !length || !flags || !r.Has(at, 0x50)) return kBrokenLayout;
    extent = std::max(extent, at + 0x50);
    if (*type != 1 || *length == 0) continue;  // an empty slot or an AdLib instrument, which has no data
    const std::uint64_t data = (std::uint64_t{*segmentHigh} << 16 | *segmentLow) * 16;
    const std::uint64_t frameBytes = (*flags & 4 ? 2 : 1) * (*flags & 2 ? 2 : 1);
    extent = std::max(extent, data + *length * frameBytes);
  }
  for (std::uint32_t i = 0; i < *patterns; ++i) {
    const std::uint64_t at = std::uint64_t{*r.U16(patternTable + 2 * i)} * 16;
    if (at == 0) continue;
    const auto packed = r.U16(at);  // counts itself
    if (!packed) return kBrokenLayout;
    extent = std::max(extent, at + std::max<std::uint64_t>(*packed, 2));
  }
  return extent;
}

std::uint64_t XMExtent(const TReader& r)
{
  const auto headerSize = r.U32(60);
  // No channel: refused for libxmp's sake, as in S3MExtent.
  const auto channels = r.U16(68), patterns = r.U16(70), instruments = r.U16(72);
  if (!headerSize || !channels || !patterns || !instruments || *channels == 0 || *patterns > 256 || *instruments > 128)
    return kBrokenLayout;
  std::uint64_t at = 60 + std::uint64_t{*headerSize};
  for (std::uint32_t i = 0; i < *patterns; ++i) {
    const auto headerLength = r.U32(at);
    const auto packed = r.U16(at + 7);
    if (!headerLength || !packed || *headerLength < 9) return kBrokenLayout;
    at += *headerLength + std::uint64_t{*packed};
  }
  for (std::uint32_t i = 0; i < *instruments; ++i) {
    const auto size = r.U32(at);
    const auto samples = r.U16(at + 27);
    if (!size || !samples || *samples > 16) return kBrokenLayout;
    if (*samples == 0) {
      at += std::max<std::uint64_t>(*size, 29);
      continue;
    }
    const auto sampleHeaderSize = r.U32(at + 29);
    if (!sampleHeaderSize || *sampleHeaderSize < 18) return kBrokenLayout;
    at += *size;
    std::uint64_t data = 0;
    for (std::uint32_t s = 0; s < *samples; ++s) {
      const auto length = r.U32(at);
      const auto packing = r.U8(at + 17);
      if (!length || !packing) return kBrokenLayout;
      // 0xAD marks 4-bit ADPCM: a 16-byte table, then half a byte a sample.
      data += *packing == 0xAD ? (std::uint64_t{*length} + 1) / 2 + 16 : *length;
      at += *sampleHeaderSize;
    }
    at += data;
  }
  return at;
}

}  // namespace

TModuleKind TrackedKind(std::span<const std::uint8_t> bytes)
{
  const TReader r(bytes);
  // libxmp asks its loaders in turn whether a file is theirs, and the first
  // that says yes reads it. Its S3M test wants the type byte 0x10 as well as
  // the signature; a file without it would go on to the loaders after S3M's,
  // whose tests read much more of it (and one of them overflows its stack on
  // such a file). Its XM loader is the first it asks.
  if (r.Matches(0x2C, "SCRM") && r.U8(0x1D) == 0x10u) return TModuleKind::S3M;
  if (r.Matches(0, "Extended Module: ")) return TModuleKind::XM;
  return TModuleKind::Other;
}

std::uint64_t ModuleExtent(std::span<const std::uint8_t> bytes)
{
  switch (TrackedKind(bytes)) {
    case TModuleKind::S3M: return S3MExtent(TReader(bytes));
    case TModuleKind::XM: return XMExtent(TReader(bytes));
    case TModuleKind::Other: break;
  }
  return kNotTracked;
}

bool HasCompleteLayout(std::span<const std::uint8_t> bytes)
{
  const std::uint64_t extent = ModuleExtent(bytes);
  return extent != kNotTracked && extent != kBrokenLayout && extent <= bytes.size();
}

}  // namespace npmod32
