// 8-bit output: Render8Bit of a 481 x 337 surface onto an 8-bit context (the
// index mapping alone as well), and the lookup table build for 235 colours,
// fast and by searching every colour for every cell.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dib/dib_palette.h"
#include "dib/render8bit.h"
#include "dib/win_dib.h"
#include "harness.h"
#include "platform/gdi.h"
#include "support/eight_bit_target.h"

namespace {

constexpr int kWidth = 481, kHeight = 337;

// The values double as benchmark arguments: Arg(kGradient) gives the name ending "/0" and
// Arg(kNoise) "/1", the names PrintTable looks up, so renumbering them breaks the table.
enum EPicture { kGradient, kNoise };

// A smooth picture (colour ramps across and down), or random pixels that
// touch the whole lookup table.
std::unique_ptr<dib::TWinDIB> MakePicture(EPicture kind)
{
  auto surface = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(kWidth, kHeight);
  // The fixed seed gives the same noise in every run, so the check and both timed benchmarks work
  // on identical pixels.
  std::mt19937 random(1);
  auto* pixels = reinterpret_cast<std::uint32_t*>(surface->Bits());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Red and green climb from 0 to 254 across and up the stored rows, while blue wraps every
      // 256 steps. For x = 240, y = 168: red 61200 / 481 = 127, green 42840 / 337 = 127, blue 408
      // & 255 = 152, so the pixel is 0xFF7F7F98.
      const std::uint32_t ramp = 0xFF000000u | std::uint32_t(x * 255 / kWidth) << 16 |
                                 std::uint32_t(y * 255 / kHeight) << 8 | std::uint32_t((x + y) & 0xFF);
      pixels[y * kWidth + x] = kind == kGradient ? ramp : random();
    }
  return surface;
}

std::vector<platform::PALETTEENTRY> RandomColours(std::size_t count)
{
  std::mt19937 random(235);
  std::vector<platform::PALETTEENTRY> colors(count);
  // Braces evaluate the three draws left to right, so the fixed seed yields the same colours on
  // every call; each cast keeps the low byte of its draw.
  for (auto& c : colors) c = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 0};
  return colors;
}

// Before timing: every device pixel must be the lookup table's index for its
// surface pixel, for both pictures; a wrong picture ends the run.
void CheckRender8Bit()
{
  for (EPicture kind : {kGradient, kNoise}) {
    const auto surface = MakePicture(kind);
    const dib::TDIBPalette palette;
    // A new target for each picture, so indices left by the gradient cannot pass for those of the
    // noise.
    const orbits_test::T8BitTarget target(kWidth, kHeight, palette.PaletteHandle());
    surface->Render8Bit(target.Context(), 0, 0, kWidth, kHeight, 0, 0, 0, palette);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(surface->Bits());
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Surface rows are stored bottom-up: device row 0 is compared with stored row 336, which
        // starts at pixel 336 * 481 = 161616.
        const std::uint32_t pixel = pixels[std::size_t(kHeight - 1 - y) * kWidth + x];
        wrong += target.Index(x, y) != palette.LookupTable()[dib::LookupCell(pixel)];
      }
    if (wrong)
      bench::Fail(std::to_string(wrong) + " device pixels of the " + (kind == kGradient ? "gradient" : "noise") +
                  " picture are not the lookup table's index");
  }
  std::printf("Picture check: every device pixel is the lookup table's index of its surface pixel.\n");
}

void BM_Render8Bit(benchmark::State& state)
{
  const auto surface = MakePicture(EPicture(state.range(0)));
  const dib::TDIBPalette palette;
  const orbits_test::T8BitTarget target(kWidth, kHeight, palette.PaletteHandle());
  for (auto _ : state) surface->Render8Bit(target.Context(), 0, 0, kWidth, kHeight, 0, 0, 0, palette);
  // One iteration counts as 481 * 337 = 162097 items, so the library's items per second are pixels
  // per second.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(state.range(0) == kGradient ? "gradient" : "noise");
}
BENCHMARK(BM_Render8Bit)->Arg(kGradient)->Arg(kNoise);

void BM_MapToIndices(benchmark::State& state)
{
  const auto surface = MakePicture(EPicture(state.range(0)));
  const dib::TDIBPalette palette;
  // Rows are spaced by IndexStride, not by the width, so the buffer must be sized with it.
  std::vector<std::uint8_t> indices(std::size_t(dib::IndexStride(kWidth)) * kHeight);
  const dib::TIndexRegion region{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    dib::MapToIndices(surface->Bits(), kWidth, kHeight, region, palette.LookupTable(), indices.data());
    // Marks the buffer as used, so that the compiler cannot drop the mapping whose result nobody
    // reads.
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(state.range(0) == kGradient ? "gradient" : "noise");
}
BENCHMARK(BM_MapToIndices)->Arg(kGradient)->Arg(kNoise);

void BM_BuildLookupTable(benchmark::State& state)
{
  // Argument 1 takes the same 235 colours as the naive build below, which makes those two times
  // comparable.
  const auto colors = state.range(0) ? RandomColours(235) : dib::TDIBPalette::StandardColors();
  std::vector<std::uint8_t> table(dib::kLookupCells);
  for (auto _ : state) {
    dib::BuildLookupTable(colors, table.data());
    benchmark::DoNotOptimize(table.data());
  }
  state.SetLabel(state.range(0) ? "235 random colours" : "standard colours");
}
BENCHMARK(BM_BuildLookupTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every colour for every cell: the cost the pruning saves.
void BM_BuildLookupTableNaive(benchmark::State& state)
{
  const auto colors = RandomColours(235);
  std::vector<std::uint8_t> table(dib::kLookupCells);
  for (auto _ : state) {
    for (int cell = 0; cell < int(dib::kLookupCells); ++cell) {
      // A cell number packs six bits each of red, green and blue, red highest: cell 4227 = 1 *
      // 4096 + 2 * 64 + 3 has red 1, green 2 and blue 3 before CellLevel. Red is not masked, so
      // this relies on cell numbers below 2^18.
      const int r = dib::CellLevel(cell >> 12), g = dib::CellLevel((cell >> 6) & 63), b = dib::CellLevel(cell & 63);
      int best = std::numeric_limits<int>::max(), index = 0;
      for (int i = 0; i < int(colors.size()); ++i) {
        const int dr = colors[i].peRed - r, dg = colors[i].peGreen - g, db = colors[i].peBlue - b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when colours are equally near or
        // duplicated.
        if (d < best) best = d, index = i;
      }
      table[cell] = std::uint8_t(index);
    }
    benchmark::DoNotOptimize(table.data());
  }
  state.SetLabel("235 random colours");
}
BENCHMARK(BM_BuildLookupTableNaive)->Unit(benchmark::kMillisecond);

// Render8Bit and the index mapping in Mpixel/s, beside the target.
void PrintTable(const bench::TFigureReporter& rep)
{
  constexpr double kTargetMpixels = 1000;
  const double pixels = double(kWidth) * kHeight;
  std::printf("\nMedians, Mpixel/s (%d x %d):\n", kWidth, kHeight);
  for (const char* name : {"BM_Render8Bit/0", "BM_Render8Bit/1", "BM_MapToIndices/0", "BM_MapToIndices/1"})
    std::printf("  %-20s %7.0f\n", name, pixels / rep.Figure(name));
  const double noise = pixels / rep.Figure("BM_Render8Bit/1");
  std::printf("Target: Render8Bit of random pixels >= %.0f Mpixel/s: %.0f  %s\n", kTargetMpixels, noise,
              noise >= kTargetMpixels ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv)
{
  // The BENCHMARK macros register before main starts, so the set-up step here only checks the
  // pictures. PrintTable's division relies on CpuMicros returning microseconds, whatever unit a
  // benchmark prints in.
  return bench::Main(argc, argv, "render8bit_bench", &bench::CpuMicros, CheckRender8Bit, PrintTable);
}
