// The pixel kernels on every path, side by side with pixman's and SDL2's nearest
// operations and with memcpy of the same rows, plus the program's frame: twenty
// keyed 64 x 64 bubbles at opacities 12..240, some clipped at the edges, and the
// keyed 178 x 41 logo, onto the 481 x 337 back buffer.
//
// Every benchmark reports Mpix/s. After the run a table of the medians (or of
// the single runs) and of the ratios is printed, with the targets:
//   blending kernels at 64x64 and 481x337 >= 2x pixman,
//   frame >= 2x pixman and >= 20x SDL2,
//   Copy and Transparent at 64x64 within 1.3x of memcpy.
#include <SDL.h>
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dib/blit_kernels.h"
#include "support/blit_routines.h"

namespace {

using namespace dib::kernels;

using namespace orbits_test;

struct TSize {
  int W, H;
};
constexpr TSize kSizes[] = {{64, 64}, {178, 41}, {481, 337}, {2048, 2048}};

// Yellow as a stored pixel: blue 0, green 255, red 255.
constexpr std::uint32_t kYellow = 0x00FFFF00u;
constexpr std::uint8_t kBenchOpacity = 160;
constexpr double kMinTime = 0.2;

std::string SizeName(TSize s) { return std::to_string(s.W) + "x" + std::to_string(s.H); }

// ---------------------------------------------------------------------------
// Pictures, as 0xAARRGGBB words, rows top-down; each path stores them its own way.

struct TPicture {
  int W, H;
  std::vector<std::uint32_t> Pixels;  // top row first
  std::uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * W + x]; }
};

// Random colours, alpha 255 (or random alpha when asked).
TPicture RandomPicture(int w, int h, bool randomAlpha, unsigned seed)
{
  TPicture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  std::mt19937 rng(seed);
  for (std::uint32_t& v : p.Pixels) {
    v = static_cast<std::uint32_t>(rng()) & 0x00FFFFFFu;
    const std::uint32_t a = randomAlpha ? static_cast<std::uint32_t>(rng()) & 0xFF : 0xFF;
    v |= a << 24;
  }
  return p;
}

// A bubble: a disc inscribed in the picture, yellow (the key) around it.
TPicture BubblePicture(int w, int h, unsigned seed)
{
  TPicture p = RandomPicture(w, h, false, seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      if (dx * dx + dy * dy > 1.0) p.At(x, y) = kYellow | 0xFF000000u;
    }
  }
  return p;
}

// A logo: blocks of letters on the yellow key.
TPicture LogoPicture()
{
  TPicture p = RandomPicture(178, 41, false, 7);
  for (int y = 0; y < p.H; ++y) {
    for (int x = 0; x < p.W; ++x) {
      const bool stroke = (y > 6 && y < 34) && ((x % 22) < 5 || (y % 14) < 4) && (x % 22) < 18;
      if (!stroke) p.At(x, y) = kYellow | 0xFF000000u;
    }
  }
  return p;
}

// Memory every benchmark draws in: each path of a routine meets the same
// addresses (cache-line aligned, the destination a quarter page off the
// source), so that alignment and 4K aliasing do not differ between them.
constexpr std::size_t kAreaBytes = 2048u * 2048u * 4u + 65536u;
struct TArena {
  std::uint8_t* Base;
  TArena() : Base(static_cast<std::uint8_t*>(std::aligned_alloc(4096, 2 * kAreaBytes + 4096))) {}
  ~TArena() { std::free(Base); }
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;
  std::uint8_t* Source() { return Base; }
  std::uint8_t* Dest() { return Base + kAreaBytes + 1024; }
};
TArena gArena;

// A surface of our own: rows bottom-up, no padding, in memory it does not own.
struct TSurface {
  int W, H;
  std::uint8_t* Bits;

  TSurface(const TPicture& p, std::uint8_t* bits) : W(p.W), H(p.H), Bits(bits)
  {
    for (int y = 0; y < H; ++y)
      std::memcpy(Row(y), &p.Pixels[static_cast<std::size_t>(y) * W], static_cast<std::size_t>(W) * 4);
  }
  std::uint8_t* Row(int y) { return Bits + (static_cast<std::size_t>(H - 1 - y) * W) * 4; }
  std::uint8_t* At(int x, int y) { return Row(y) + x * 4; }
};

// Arguments of a kernel for a sprite drawn at (x, y), clipped to the
// destination as a draw clips it; false when nothing remains.
bool ClipArgs(TSurface& src, TSurface& dst, int x, int y, TBlitArgs& args)
{
  int w = src.W, h = src.H, sx = 0, sy = 0;
  if (x < 0) {
    w += x;
    sx -= x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    sy -= y;
    y = 0;
  }
  if (x + w > dst.W) w = dst.W - x;
  if (y + h > dst.H) h = dst.H - y;
  if (w < 1 || h < 1) return false;
  args = {src.At(sx, sy), dst.At(x, y), (w + src.W) * 4, (w + dst.W) * 4, w, h};
  return true;
}

// Blending routines weigh source and destination; the others copy or skip.
bool Blends(ERoutine r) { return HasOpacity(r) || IsMasked(r); }

TPicture SourceFor(ERoutine r, TSize s)
{
  if (IsKeyed(r)) return BubblePicture(s.W, s.H, 11);
  return RandomPicture(s.W, s.H, IsMasked(r), 11);
}

void SetRate(benchmark::State& state, double pixelsPerIteration)
{
  state.counters["Mpix/s"] =
      benchmark::Counter(pixelsPerIteration / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---------------------------------------------------------------------------
// Pixman: a8r8g8b8 images, top-down; keyed pictures premultiplied to alpha 0 at
// the key, so that OVER leaves those pixels alone.

struct TPixmanImage {
  pixman_image_t* Image = nullptr;

  TPixmanImage(const TPicture& p, bool keyed, std::uint8_t* memory)
  {
    auto* bits = reinterpret_cast<std::uint32_t*>(memory);
    for (std::size_t i = 0; i < p.Pixels.size(); ++i) {
      const std::uint32_t v = p.Pixels[i];
      bits[i] = keyed && (v & 0x00FFFFFFu) == kYellow ? 0 : v;
    }
    Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.W, p.H, bits, p.W * 4);
  }
  TPixmanImage(const TPixmanImage&) = delete;
  TPixmanImage& operator=(const TPixmanImage&) = delete;
  ~TPixmanImage() { pixman_image_unref(Image); }
};

struct TPixmanSolid {
  pixman_image_t* Image;
  explicit TPixmanSolid(std::uint8_t alpha)
  {
    const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
    Image = pixman_image_create_solid_fill(&c);
  }
  TPixmanSolid(const TPixmanSolid&) = delete;
  TPixmanSolid& operator=(const TPixmanSolid&) = delete;
  ~TPixmanSolid() { pixman_image_unref(Image); }
};

// ---------------------------------------------------------------------------
// SDL2: 32-bit surfaces, no video needed. Pictures without per-pixel alpha are
// XRGB8888 so that surface alpha and the colour key take SDL's own paths for them.

struct TSdlSurface {
  SDL_Surface* Surface;
  TSdlSurface(const TPicture& p, bool withAlpha, std::uint8_t* memory)
  {
    // SDL's colour key compares the unused byte of XRGB8888 too; it is 0 there.
    auto* bits = reinterpret_cast<std::uint32_t*>(memory);
    for (std::size_t i = 0; i < p.Pixels.size(); ++i) bits[i] = withAlpha ? p.Pixels[i] : p.Pixels[i] & 0x00FFFFFFu;
    Surface = SDL_CreateRGBSurfaceWithFormatFrom(memory, p.W, p.H, 32, p.W * 4,
                                                 withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_XRGB8888);
  }
  TSdlSurface(const TSdlSurface&) = delete;
  TSdlSurface& operator=(const TSdlSurface&) = delete;
  ~TSdlSurface() { SDL_FreeSurface(Surface); }
};

void SetSdlMode(SDL_Surface* s, ERoutine r, std::uint8_t o)
{
  const bool blend = r != ERoutine::Copy && r != ERoutine::Transparent;
  SDL_SetSurfaceBlendMode(s, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetSurfaceAlphaMod(s, HasOpacity(r) ? o : 255);
  if (IsKeyed(r)) SDL_SetColorKey(s, SDL_TRUE, kYellow);
}

// ---------------------------------------------------------------------------
// The benchmarks of one routine at one size.

void BenchOurs(benchmark::State& state, const TKernelSet* set, ERoutine r, TSize size)
{
  TSurface src(SourceFor(r, size), gArena.Source()), dst(RandomPicture(size.W, size.H, false, 5), gArena.Dest());
  TBlitArgs args;
  ClipArgs(src, dst, 0, 0, args);
  for (auto _ : state) {
    RunKernel(*set, {r, kBenchOpacity, kYellow}, args);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
}

void BenchMemcpy(benchmark::State& state, TSize size)
{
  TSurface src(RandomPicture(size.W, size.H, false, 11), gArena.Source()),
      dst(RandomPicture(size.W, size.H, false, 5), gArena.Dest());
  for (auto _ : state) {
    for (int y = 0; y < size.H; ++y) std::memcpy(dst.Row(y), src.Row(y), static_cast<std::size_t>(size.W) * 4);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
}

void BenchPixman(benchmark::State& state, ERoutine r, TSize size)
{
  TPixmanImage src(SourceFor(r, size), IsKeyed(r), gArena.Source()),
      dst(RandomPicture(size.W, size.H, false, 5), false, gArena.Dest());
  TPixmanSolid mask(kBenchOpacity);
  const pixman_op_t op = r == ERoutine::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  pixman_image_t* m = HasOpacity(r) ? mask.Image : nullptr;
  for (auto _ : state) {
    pixman_image_composite32(op, src.Image, m, dst.Image, 0, 0, 0, 0, 0, 0, size.W, size.H);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
}

void BenchSdl(benchmark::State& state, ERoutine r, TSize size)
{
  TSdlSurface src(SourceFor(r, size), IsMasked(r), gArena.Source()),
      dst(RandomPicture(size.W, size.H, false, 5), false, gArena.Dest());
  SetSdlMode(src.Surface, r, kBenchOpacity);
  for (auto _ : state) {
    SDL_Rect at{0, 0, size.W, size.H};
    SDL_BlitSurface(src.Surface, nullptr, dst.Surface, &at);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
}

// ---------------------------------------------------------------------------
// The frame: twenty bubbles on an ellipse round the centre, wide enough that
// some hang over every edge, then the logo at the top-left corner.

constexpr TSize kViewport{481, 337};
constexpr int kBubbles = 20;
constexpr std::size_t kLogoOffset = 64 * 64 * 4 + 4096;

struct TPlacement {
  int X, Y;
  std::uint8_t Opacity;
};

std::vector<TPlacement> FramePlacements()
{
  std::vector<TPlacement> out;
  for (int i = 0; i < kBubbles; ++i) {
    const double angle = i * 2.0 * M_PI / kBubbles;
    const double radius = (i % 2) ? 1.0 : 0.55;
    out.push_back({static_cast<int>(240 + 236 * radius * std::cos(angle)) - 32,
                   static_cast<int>(168 + 170 * radius * std::sin(angle)) - 32,
                   static_cast<std::uint8_t>(12 * (i + 1))});
  }
  return out;
}

// Pixels the frame covers after clipping, the same for every path.
double FramePixels()
{
  TSurface bubble(BubblePicture(64, 64, 3), gArena.Source()), logo(LogoPicture(), gArena.Source() + kLogoOffset),
      back(RandomPicture(kViewport.W, kViewport.H, false, 5), gArena.Dest());
  double total = logo.W * logo.H;
  TBlitArgs a;
  for (const TPlacement& p : FramePlacements())
    if (ClipArgs(bubble, back, p.X, p.Y, a)) total += double(a.Count) * a.Rows;
  return total;
}

// One frame on each path, on the arena: construct, Draw any number of times,
// read back the viewport as a picture (top row first).
struct TFrameOurs {
  const TKernelSet* Set;
  TSurface Bubble{BubblePicture(64, 64, 3), gArena.Source()};
  TSurface Logo{LogoPicture(), gArena.Source() + kLogoOffset};
  TSurface Back{RandomPicture(kViewport.W, kViewport.H, false, 5), gArena.Dest()};
  std::vector<TPlacement> Placements = FramePlacements();

  explicit TFrameOurs(const TKernelSet* set) : Set(set) {}
  void Draw()
  {
    TBlitArgs a;
    for (const TPlacement& p : Placements)
      if (ClipArgs(Bubble, Back, p.X, p.Y, a)) Set->TransparentOpacity(a, kYellow, p.Opacity);
    if (ClipArgs(Logo, Back, 0, 0, a)) Set->Transparent(a, kYellow);
  }
  TPicture Result()
  {
    TPicture p{Back.W, Back.H, std::vector<std::uint32_t>(static_cast<std::size_t>(Back.W) * Back.H)};
    for (int y = 0; y < Back.H; ++y) std::memcpy(&p.At(0, y), Back.Row(y), static_cast<std::size_t>(Back.W) * 4);
    return p;
  }
};

TPicture ReadTopDown(const void* bits, TSize s)
{
  TPicture p{s.W, s.H, std::vector<std::uint32_t>(static_cast<std::size_t>(s.W) * s.H)};
  std::memcpy(p.Pixels.data(), bits, p.Pixels.size() * 4);
  return p;
}

struct TFramePixman {
  TPixmanImage Bubble{BubblePicture(64, 64, 3), true, gArena.Source()};
  TPixmanImage Logo{LogoPicture(), true, gArena.Source() + kLogoOffset};
  TPixmanImage Back{RandomPicture(kViewport.W, kViewport.H, false, 5), false, gArena.Dest()};
  std::vector<TPlacement> Placements = FramePlacements();
  std::vector<std::unique_ptr<TPixmanSolid>> Masks;

  TFramePixman()
  {
    for (const TPlacement& p : Placements) Masks.push_back(std::make_unique<TPixmanSolid>(p.Opacity));
  }
  void Draw()
  {
    for (std::size_t i = 0; i < Placements.size(); ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, Bubble.Image, Masks[i]->Image, Back.Image, 0, 0, 0, 0, Placements[i].X,
                               Placements[i].Y, 64, 64);
    pixman_image_composite32(PIXMAN_OP_OVER, Logo.Image, nullptr, Back.Image, 0, 0, 0, 0, 0, 0, 178, 41);
  }
  TPicture Result() { return ReadTopDown(pixman_image_get_data(Back.Image), kViewport); }
};

struct TFrameSdl {
  TSdlSurface Bubble{BubblePicture(64, 64, 3), false, gArena.Source()};
  TSdlSurface Logo{LogoPicture(), false, gArena.Source() + kLogoOffset};
  TSdlSurface Back{RandomPicture(kViewport.W, kViewport.H, false, 5), false, gArena.Dest()};
  std::vector<TPlacement> Placements = FramePlacements();

  TFrameSdl()
  {
    SetSdlMode(Bubble.Surface, ERoutine::TransparentOpacity, 128);
    SetSdlMode(Logo.Surface, ERoutine::Transparent, 255);
  }
  void Draw()
  {
    for (const TPlacement& p : Placements) {
      SDL_SetSurfaceAlphaMod(Bubble.Surface, p.Opacity);
      SDL_Rect at{p.X, p.Y, 64, 64};
      SDL_BlitSurface(Bubble.Surface, nullptr, Back.Surface, &at);
    }
    SDL_Rect at{0, 0, 178, 41};
    SDL_BlitSurface(Logo.Surface, nullptr, Back.Surface, &at);
  }
  TPicture Result() { return ReadTopDown(Back.Surface->pixels, kViewport); }
};

template <class Frame, class... Args>
void BenchFrame(benchmark::State& state, Args... args)
{
  Frame frame(args...);
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
  SetRate(state, FramePixels());
}

template <class Frame, class... Args>
TPicture DrawOneFrame(Args... args)
{
  Frame frame(args...);
  frame.Draw();
  return frame.Result();
}

// The three frames must show the same picture, apart from rounding: pixman
// and SDL2 divide by 255 where the kernels shift by 8.
void CheckFramesAgree()
{
  const TPicture ours = DrawOneFrame<TFrameOurs>(&ScalarKernels());
  const std::pair<const char*, TPicture> others[] = {{"pixman", DrawOneFrame<TFramePixman>()},
                                                     {"SDL2", DrawOneFrame<TFrameSdl>()}};
  for (const auto& [name, other] : others) {
    int worst = 0;
    for (std::size_t i = 0; i < ours.Pixels.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((ours.Pixels[i] >> shift) & 255) - int((other.Pixels[i] >> shift) & 255)));
    std::printf("Frame check: %s differs from the scalar kernels by at most %d per channel%s\n", name, worst,
                worst > 8 ? "  WARNING: not the same drawing" : "");
  }
}

// ---------------------------------------------------------------------------
// Ratios from the medians.

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      auto it = run.counters.find("Mpix/s");
      if ((single || median) && it != run.counters.end()) Rates[run.run_name.function_name] = it->second.value;
    }
  }

  double Rate(const std::string& name) const
  {
    auto it = Rates.find(name);
    return it == Rates.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> Rates;
};

std::vector<const TKernelSet*> Paths()
{
  std::vector<const TKernelSet*> paths;
  for (dib::TInstructionSet set : dib::SupportedInstructionSets()) paths.push_back(&KernelsFor(set));
  return paths;
}

void PrintTable(const TRatioReporter& rep)
{
  const std::vector<const TKernelSet*> paths = Paths();
  const TKernelSet& best = *paths.back();
  const std::string bestName = best.Name;
  std::printf("\nMedians in Mpix/s; ratios of the %s path.\n\n", best.Name);
  std::printf("| routine | size |");
  for (const TKernelSet* p : paths) std::printf(" %s |", p->Name);
  std::printf(" pixman | SDL2 | memcpy | x pixman | x SDL2 | memcpy / ours |\n|---|---|");
  for (std::size_t i = 0; i < paths.size() + 6; ++i) std::printf("---|");
  std::printf("\n");
  auto cell = [](double v) {
    if (v > 0)
      std::printf(" %.0f |", v);
    else
      std::printf(" - |");
  };
  auto ratio = [](double a, double b) {
    if (a > 0 && b > 0)
      std::printf(" %.2f |", a / b);
    else
      std::printf(" - |");
  };
  for (const ERoutine r : kRoutines) {
    for (TSize s : kSizes) {
      const std::string base = std::string(RoutineName(r)) + "/" + SizeName(s) + "/";
      std::printf("| %s | %s |", RoutineName(r), SizeName(s).c_str());
      for (const TKernelSet* p : paths) cell(rep.Rate(base + p->Name));
      const double ours = rep.Rate(base + bestName), px = rep.Rate(base + "pixman"), sdl = rep.Rate(base + "sdl2"),
                   mc = rep.Rate(base + "memcpy");
      cell(px);
      cell(sdl);
      cell(mc);
      ratio(ours, px);
      ratio(ours, sdl);
      ratio(mc, ours);
      std::printf("\n");
    }
  }
  const std::string frame = "Frame/" + SizeName(kViewport) + "/";
  std::printf("| Frame | %s |", SizeName(kViewport).c_str());
  for (const TKernelSet* p : paths) cell(rep.Rate(frame + p->Name));
  const double fo = rep.Rate(frame + bestName), fp = rep.Rate(frame + "pixman"), fs = rep.Rate(frame + "sdl2");
  cell(fp);
  cell(fs);
  std::printf(" - |");
  ratio(fo, fp);
  ratio(fo, fs);
  std::printf(" - |\n\nTargets (%s path):\n", best.Name);

  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  for (const ERoutine r : kRoutines) {
    if (!Blends(r)) continue;
    for (TSize s : {kSizes[0], kSizes[2]}) {
      const std::string base = std::string(RoutineName(r)) + "/" + SizeName(s) + "/";
      const double x = rep.Rate(base + bestName) / rep.Rate(base + "pixman");
      std::printf("  %-20s %-8s >= 2x pixman: %.2fx  %s\n", RoutineName(r), SizeName(s).c_str(), x, verdict(x >= 2.0));
    }
  }
  std::printf("  %-29s >= 2x pixman: %.2fx  %s\n", "Frame", fo / fp, verdict(fo / fp >= 2.0));
  std::printf("  %-29s >= 20x SDL2:  %.2fx  %s\n", "Frame", fo / fs, verdict(fo / fs >= 20.0));
  for (const char* name : {"Copy", "Transparent"}) {
    const std::string base = std::string(name) + "/64x64/";
    const double x = rep.Rate(base + "memcpy") / rep.Rate(base + bestName);
    std::printf("  %-29s memcpy / ours <= 1.3: %.2f  %s\n", (std::string(name) + " 64x64").c_str(), x,
                verdict(x <= 1.3));
  }
}

void RegisterAll()
{
  for (const ERoutine r : kRoutines) {
    for (TSize s : kSizes) {
      const std::string base = std::string(RoutineName(r)) + "/" + SizeName(s) + "/";
      for (const TKernelSet* p : Paths())
        benchmark::RegisterBenchmark((base + p->Name).c_str(), BenchOurs, p, r, s)->MinTime(kMinTime);
      if (r != ERoutine::Alpha) {
        benchmark::RegisterBenchmark((base + "pixman").c_str(), BenchPixman, r, s)->MinTime(kMinTime);
        benchmark::RegisterBenchmark((base + "sdl2").c_str(), BenchSdl, r, s)->MinTime(kMinTime);
      }
      benchmark::RegisterBenchmark((base + "memcpy").c_str(), BenchMemcpy, s)->MinTime(kMinTime);
    }
  }
  const std::string frame = "Frame/" + SizeName(kViewport) + "/";
  for (const TKernelSet* p : Paths())
    benchmark::RegisterBenchmark((frame + p->Name).c_str(), BenchFrame<TFrameOurs, const TKernelSet*>, p)
        ->MinTime(kMinTime);
  benchmark::RegisterBenchmark((frame + "pixman").c_str(), BenchFrame<TFramePixman>)->MinTime(kMinTime);
  benchmark::RegisterBenchmark((frame + "sdl2").c_str(), BenchFrame<TFrameSdl>)->MinTime(kMinTime);
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CheckFramesAgree();
  RegisterAll();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
