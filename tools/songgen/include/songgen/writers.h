// Serialisers of a TSong into the two module layouts. Both return the whole
// file; the output depends on the song alone, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "songgen/song.h"

namespace songgen {

// Scream Tracker 3 layout: "SCRM" header, orders, instrument and pattern
// parapointers, default pan table, 80-byte sample headers, packed patterns and
// 16-bit unsigned sample data, every block aligned to 16 bytes.
std::vector<std::uint8_t> WriteS3M(const TSong& song);

// FastTracker 2 layout, version 0x0104: "Extended Module: " header with a
// linear frequency table, packed patterns, then per instrument one sample
// stored as 16-bit deltas.
std::vector<std::uint8_t> WriteXM(const TSong& song);

}  // namespace songgen
