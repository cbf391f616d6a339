/*
 * Turns up to 235 colours into a GDI palette and a table that gives the nearest palette index for
 * each cell of a 64 x 64 x 64 colour grid. Both constructors gather entries, the caller's or a
 * standard set, and hand them to Build. Build fills the table, then creates the palette object,
 * and only then moves its results into the fields. The destructor deletes the handle.
 */
#include "dib/dib_palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "dib/types.h"
#include "platform/kernel.h"

namespace dib {

namespace {

// Must divide 64 evenly: with a remainder, the highest levels would lie in no block and their
// table entries would never be written.
constexpr int kBlock = 4;  // cells per block edge
constexpr int kBlocks = 64 / kBlock;

constexpr std::int32_t Square(std::int32_t v) { return v * v; }

// Least and greatest squared distance along one axis from p to [lo, hi].
constexpr std::int32_t NearSquare(std::int32_t p, std::int32_t lo, std::int32_t hi)
{
  return p < lo ? Square(lo - p) : p > hi ? Square(p - hi) : 0;
}
// The larger difference belongs to the farther end and is never negative: p = 20 against [0, 12]
// gives max(20, -8) = 20, hence 400.
constexpr std::int32_t FarSquare(std::int32_t p, std::int32_t lo, std::int32_t hi)
{
  return Square(std::max(p - lo, hi - p));
}

}  // namespace

// The table must hold 64 x 64 x 64 = 262144 bytes. Without colours, every entry becomes 0.
void BuildLookupTable(std::span<const platform::PALETTEENTRY> colors, std::uint8_t* table)
{
  // Indices are stored as bytes, so colours past the first 256 are ignored.
  const std::size_t n = std::min<std::size_t>(colors.size(), 256);
  std::vector<std::int32_t> red(n), green(n), blue(n), near(n);
  for (std::size_t i = 0; i < n; ++i)
    red[i] = colors[i].peRed, green[i] = colors[i].peGreen, blue[i] = colors[i].peBlue;
  std::vector<std::uint8_t> candidates;
  candidates.reserve(n);

  for (int br = 0; br < kBlocks; ++br)
    for (int bg = 0; bg < kBlocks; ++bg)
      for (int bb = 0; bb < kBlocks; ++bb) {
        const int r0 = br * kBlock, g0 = bg * kBlock, b0 = bb * kBlock;
        // The first and last cells stand for the whole block, which holds only while CellLevel
        // never decreases.
        const std::int32_t rLo = CellLevel(r0), rHi = CellLevel(r0 + kBlock - 1);
        const std::int32_t gLo = CellLevel(g0), gHi = CellLevel(g0 + kBlock - 1);
        const std::int32_t bLo = CellLevel(b0), bHi = CellLevel(b0 + kBlock - 1);

        // Every cell of the block is within `bound` of some colour, so a
        // colour farther than that from the whole block is never nearest.
        std::int32_t bound = std::numeric_limits<std::int32_t>::max();
        for (std::size_t i = 0; i < n; ++i) {
          near[i] = NearSquare(red[i], rLo, rHi) + NearSquare(green[i], gLo, gHi) + NearSquare(blue[i], bLo, bHi);
          bound = std::min(bound,
                           FarSquare(red[i], rLo, rHi) + FarSquare(green[i], gLo, gHi) + FarSquare(blue[i], bLo, bHi));
        }
        candidates.clear();
        // Equality must stay in: such a colour can tie in some cell and win by its lower index.
        // The colour that set the bound passes too, so the list is empty only when n is 0.
        for (std::size_t i = 0; i < n; ++i)
          if (near[i] <= bound) candidates.push_back(static_cast<std::uint8_t>(i));

        for (int r = r0; r < r0 + kBlock; ++r)
          for (int g = g0; g < g0 + kBlock; ++g)
            for (int b = b0; b < b0 + kBlock; ++b) {
              const std::int32_t lr = CellLevel(r), lg = CellLevel(g), lb = CellLevel(b);
              std::int32_t best = std::numeric_limits<std::int32_t>::max();
              std::uint8_t bestIndex = 0;
              // In index order with a strict test: the lowest index wins a tie.
              for (const std::uint8_t i : candidates) {
                const std::int32_t d = Square(red[i] - lr) + Square(green[i] - lg) + Square(blue[i] - lb);
                if (d < best) best = d, bestIndex = i;
              }
              // Six bits per channel: r = 1, g = 2, b = 3 lands at 4096 + 128 + 3 = 4227.
              table[(r << 12) | (g << 6) | b] = bestIndex;
            }
      }
}

// A 6 x 6 x 6 cube gives 216 colours and the grey ramp 19 more, 235 in all.
std::vector<platform::PALETTEENTRY> TDIBPalette::StandardColors()
{
  std::vector<platform::PALETTEENTRY> colors;
  colors.reserve(kMaxPaletteColors);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colors.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                          static_cast<std::uint8_t>(b * 51), 0});
  // 255 * (2k + 1) / 38 rounded: never a multiple of 51.
  for (int k = 0; k < 19; ++k) {
    // Adding half the divisor rounds to nearest: k = 0 gives 274 / 38 = 7, k = 18 gives 9454 / 38
    // = 248.
    const auto level = static_cast<std::uint8_t>((255 * (2 * k + 1) + 19) / 38);
    colors.push_back({level, level, level, 0});
  }
  return colors;
}

TDIBPalette::TDIBPalette() { Build(StandardColors()); }

TDIBPalette::TDIBPalette(std::span<const platform::TColor> colors)
{
  if (colors.size() > kMaxPaletteColors) throw EDIBError("A palette holds at most 235 colours");
  if (colors.empty()) {
    Build(StandardColors());
    return;
  }
  std::vector<platform::PALETTEENTRY> entries;
  entries.reserve(colors.size());
  for (const platform::TColor c : colors) {
    // Red sits in the low byte: 0xFF8000 splits into red 0, green 128, blue 255.
    const std::int32_t rgb = platform::ColorToRGB(c);
    entries.push_back({static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                       static_cast<std::uint8_t>((rgb >> 16) & 0xFF), 0});
  }
  Build(std::move(entries));
}

TDIBPalette::~TDIBPalette()
{
  if (FPaletteHandle) platform::DeleteObject(FPaletteHandle);
}

// Needs at least one colour, or size() - 1 would wrap around; both constructors see to that.
void TDIBPalette::Build(std::vector<platform::PALETTEENTRY> colors)
{
  // LOGPALETTE holds its first entry; the others follow it in memory.
  const std::size_t bytes = sizeof(platform::LOGPALETTE) + (colors.size() - 1) * sizeof(platform::PALETTEENTRY);
  auto memory = std::make_unique<std::byte[]>(bytes);
  auto* logical = reinterpret_cast<platform::LOGPALETTE*>(memory.get());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<std::uint16_t>(colors.size());
  std::memcpy(logical->palPalEntry, colors.data(), colors.size() * sizeof(platform::PALETTEENTRY));
  // The handle last: nothing after it can throw, so a failed construction
  // leaves no palette behind.
  std::vector<std::uint8_t> table(kLookupCells);
  BuildLookupTable(colors, table.data());
  // Clears any error left by an earlier call, so that it is not taken for a failure of
  // CreatePalette.
  platform::SetLastError(0);
  FPaletteHandle = platform::CreatePalette(logical);
  if (!FPaletteHandle) RaiseWindowsError();
  FColors = std::move(colors);
  FLookupTable = std::move(table);
}

}  // namespace dib
