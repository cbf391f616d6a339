// How many bytes an S3M or XM file's own layout says it holds, read from its
// headers alone, so that a file cut short is known before it is played (the
// decoder would play the missing samples as silence).
//
// Contract:
// - ModuleExtent reads only within `bytes`, whatever they hold.
// - For an S3M ("SCRM" at 0x2C and the type byte 0x10 at 0x1D) or an XM
//   ("Extended Module: " at 0), the signatures by which libxmp's own tests
//   know the two formats, whose headers
//   are all inside the file, it returns the end of the furthest block the
//   headers describe (header tables, sample headers, patterns, sample data).
//   A complete file's extent is at most its size.
// - For a file of either kind whose headers themselves are cut off or
//   inconsistent, or that has no channel (which libxmp mishandles, see the
//   source), it returns kBrokenLayout; for any other file, kNotTracked.
// - TrackedKind tells the two kinds apart by the same signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace npmod32 {

inline constexpr std::uint64_t kNotTracked = 0;
inline constexpr std::uint64_t kBrokenLayout = ~std::uint64_t{0};

std::uint64_t ModuleExtent(std::span<const std::uint8_t> bytes);

// Which of the two formats the file's signature names; Other for any other file.
enum class TModuleKind { Other, S3M, XM };
TModuleKind TrackedKind(std::span<const std::uint8_t> bytes);

// Whether `bytes` are an S3M or XM by those signatures whose layout is
// complete: the shape a file must have before libxmp sees it at all.
bool HasCompleteLayout(std::span<const std::uint8_t> bytes);

}  // namespace npmod32
