// The pixel kernels on every instruction set, side by side with pixman's and
// SDL2's nearest operations and with memcpy of the same rows, plus the
// program's frame: twenty keyed 64 x 64 bubbles at opacities 12..240, some
// clipped at the edges, and the keyed 178 x 41 logo, drawn onto the 481 x 337
// back buffer through Draw and SetOpacity.
//
// Each peer library is set up in the ways it does the job fastest, and the
// fastest of them counts. Before anything is timed every picture is checked:
// each instruction set's output byte for byte against the scalar kernels, each
// peer within its rounding; a wrong picture ends the run with exit status 1.
//
// Every benchmark reports Mpix/s. After the run a table of the medians (or of
// the single runs) and of the ratios is printed, with the targets, for the set
// the program picks and for the SSE2 set.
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

#include "dib/kernel_choice.h"
#include "dib/win_dib.h"
#include "harness.h"
#include "support/blit_routines.h"

namespace {

using namespace dib::kernels;

using namespace orbits_test;

// The routines with a target against pixman: all but Alpha and Copy.
bool HasPixmanTarget(ERoutine r) { return r != ERoutine::Alpha && r != ERoutine::Copy; }

struct TSize {
  int W, H;
};
constexpr TSize kSizes[] = {{64, 64}, {178, 41}, {481, 337}, {1920, 1080}, {2048, 2048}, {3840, 2160}};
// The size a large draw's speed is measured against, and the large sizes.
constexpr TSize kMidSize{481, 337};
constexpr TSize kLargeSizes[] = {{1920, 1080}, {3840, 2160}};

// Yellow as a stored pixel: blue 0, green 255, red 255.
constexpr std::uint32_t kYellow = 0x00FFFF00u;
constexpr std::uint8_t kBenchOpacity = 160;

std::string SizeName(TSize s) { return std::to_string(s.W) + "x" + std::to_string(s.H); }

// ---------------------------------------------------------------------------
// Pictures, as 0xAARRGGBB words, rows top-down; each path stores them its own way.

struct TPicture {
  int W = 0, H = 0;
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

TPicture SourceFor(ERoutine r, TSize s)
{
  if (IsKeyed(r)) return BubblePicture(s.W, s.H, 11);
  return RandomPicture(s.W, s.H, IsMasked(r), 11);
}

TPicture DestFor(TSize s) { return RandomPicture(s.W, s.H, false, 5); }

// The largest difference of blue, green or red between two pictures.
int ColourDifference(const TPicture& a, const TPicture& b)
{
  int worst = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(int((a.Pixels[i] >> shift) & 255) - int((b.Pixels[i] >> shift) & 255)));
  return worst;
}

// Memory every kernel benchmark draws in: each path of a routine meets the same
// addresses (cache-line aligned, the destination a quarter page off the
// source), so that alignment and 4K aliasing do not differ between them.
constexpr std::size_t kAreaBytes = 3840u * 2160u * 4u + 65536u;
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

// A picture stored top-down at `memory`, through `convert` per pixel.
template <class Convert>
void StoreTopDown(const TPicture& p, std::uint8_t* memory, Convert convert)
{
  auto* bits = reinterpret_cast<std::uint32_t*>(memory);
  for (std::size_t i = 0; i < p.Pixels.size(); ++i) bits[i] = convert(p.Pixels[i]);
}

TPicture ReadTopDown(const void* bits, int w, int h)
{
  TPicture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  std::memcpy(p.Pixels.data(), bits, p.Pixels.size() * 4);
  return p;
}

using TRun = bench::TRun<TPicture>;

// ---------------------------------------------------------------------------
// Our kernels on a surface of our own layout: rows bottom-up, no padding.

struct TSurface {
  int W, H;
  std::uint8_t* Bits;

  TSurface(const TPicture& p, std::uint8_t* bits) : W(p.W), H(p.H), Bits(bits)
  {
    for (int y = 0; y < H; ++y)
      std::memcpy(Row(y), &p.Pixels[static_cast<std::size_t>(y) * W], static_cast<std::size_t>(W) * 4);
  }
  std::uint8_t* Row(int y) { return Bits + (static_cast<std::size_t>(H - 1 - y) * W) * 4; }
  TPicture Picture()
  {
    TPicture p{W, H, std::vector<std::uint32_t>(static_cast<std::size_t>(W) * H)};
    for (int y = 0; y < H; ++y) std::memcpy(&p.At(0, y), Row(y), static_cast<std::size_t>(W) * 4);
    return p;
  }
};

struct TKernelRun final : TRun {
  const TBlitKernels& Set;
  ERoutine Routine;
  TSurface Src, Dst;
  TBlitArgs Args;

  TKernelRun(const TBlitKernels& set, ERoutine r, TSize s)
      : Set(set), Routine(r), Src(SourceFor(r, s), gArena.Source()), Dst(DestFor(s), gArena.Dest())
  {
    // The whole region, top row first, walking memory backwards as Draw does.
    Args = {Src.Row(0), Dst.Row(0), (s.W + s.W) * 4, (s.W + s.W) * 4, s.W, s.H};
  }
  void Draw() override { RunKernel(Set, {Routine, kBenchOpacity, kYellow}, Args); }
  TPicture Result() override { return Dst.Picture(); }
};

struct TMemcpyRun final : TRun {
  TSurface Src, Dst;
  explicit TMemcpyRun(TSize s)
      : Src(RandomPicture(s.W, s.H, false, 11), gArena.Source()), Dst(DestFor(s), gArena.Dest())
  {
  }
  // The rows in the order of their addresses, the order a copy runs fastest.
  void Draw() override
  {
    for (int y = Src.H - 1; y >= 0; --y) std::memcpy(Dst.Row(y), Src.Row(y), static_cast<std::size_t>(Src.W) * 4);
  }
  TPicture Result() override { return Dst.Picture(); }
};

// ---------------------------------------------------------------------------
// pixman: premultiplied images, top-down. A picture without alpha may be
// x8r8g8b8 (the Xrgb set-up), which pixman blends without reading alpha;
// otherwise a8r8g8b8. Masked sources are premultiplied; keyed ones are 0
// (transparent black) at the key, so that OVER leaves those pixels alone.

enum class EPixmanSetup { Argb, Xrgb };

std::uint32_t Premultiplied(std::uint32_t v)
{
  const std::uint32_t a = v >> 24;
  std::uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((v >> shift) & 255) * a + 127) / 255) << shift;
  return out;
}

struct TPixmanImage {
  pixman_image_t* Image = nullptr;
  TPixmanImage(const TPicture& p, pixman_format_code_t format, std::uint8_t* memory, bool keyed, bool premultiply)
  {
    StoreTopDown(p, memory, [&](std::uint32_t v) {
      if (keyed && (v & 0x00FFFFFFu) == kYellow) return 0u;
      return premultiply ? Premultiplied(v) : v;
    });
    Image = pixman_image_create_bits(format, p.W, p.H, reinterpret_cast<std::uint32_t*>(memory), p.W * 4);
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

const char* PixmanName(EPixmanSetup s) { return s == EPixmanSetup::Argb ? "pixman-argb" : "pixman-xrgb"; }

struct TPixmanRun final : TRun {
  ERoutine Routine;
  TSize Size;
  std::unique_ptr<TPixmanImage> Src, Dst;
  TPixmanSolid Mask{kBenchOpacity};

  TPixmanRun(ERoutine r, TSize s, EPixmanSetup setup) : Routine(r), Size(s)
  {
    const bool xrgb = setup == EPixmanSetup::Xrgb;
    // Only Opacity's source and every destination but Copy's go without alpha.
    const pixman_format_code_t srcFormat = xrgb && r == ERoutine::Opacity ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    const pixman_format_code_t dstFormat = xrgb && r != ERoutine::Copy ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    Src = std::make_unique<TPixmanImage>(SourceFor(r, s), srcFormat, gArena.Source(), IsKeyed(r), IsMasked(r));
    Dst = std::make_unique<TPixmanImage>(DestFor(s), dstFormat, gArena.Dest(), false, false);
  }
  void Draw() override
  {
    const pixman_op_t op = Routine == ERoutine::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(op, Src->Image, HasOpacity(Routine) ? Mask.Image : nullptr, Dst->Image, 0, 0, 0, 0, 0, 0,
                             Size.W, Size.H);
  }
  TPicture Result() override { return ReadTopDown(pixman_image_get_data(Dst->Image), Size.W, Size.H); }
};

// ---------------------------------------------------------------------------
// SDL2: 32-bit surfaces, no video needed; destinations XRGB8888. A keyed
// sprite can be a colour-keyed XRGB8888 surface (ColorKey) or an ARGB8888 one
// whose key pixels have alpha 0, blended (KeyAlpha).

enum class ESdlSetup { Plain, ColorKey, KeyAlpha };

const char* SdlName(ESdlSetup s)
{
  return s == ESdlSetup::Plain ? "sdl2" : s == ESdlSetup::ColorKey ? "sdl2-colorkey" : "sdl2-keyalpha";
}

struct TSdlSurface {
  SDL_Surface* Surface;
  TSdlSurface(const TPicture& p, std::uint32_t format, std::uint8_t* memory, bool keyAlpha)
  {
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    // SDL's colour key compares the unused byte of XRGB8888 too; it is 0 there.
    StoreTopDown(p, memory, [&](std::uint32_t v) {
      if (keyAlpha) return (v & 0x00FFFFFFu) == kYellow ? kYellow : (v | 0xFF000000u);
      return alpha ? v : v & 0x00FFFFFFu;
    });
    Surface = SDL_CreateRGBSurfaceWithFormatFrom(memory, p.W, p.H, 32, p.W * 4, format);
  }
  TSdlSurface(const TSdlSurface&) = delete;
  TSdlSurface& operator=(const TSdlSurface&) = delete;
  ~TSdlSurface() { SDL_FreeSurface(Surface); }
};

// A source surface of the routine's picture set up for the routine.
std::unique_ptr<TSdlSurface> SdlSource(const TPicture& p, ERoutine r, ESdlSetup setup, std::uint8_t* memory,
                                       std::uint8_t opacity)
{
  const bool keyAlpha = setup == ESdlSetup::KeyAlpha;
  auto s = std::make_unique<TSdlSurface>(
      p, IsMasked(r) || keyAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_XRGB8888, memory, keyAlpha);
  const bool blend = HasOpacity(r) || IsMasked(r) || keyAlpha;
  SDL_SetSurfaceBlendMode(s->Surface, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetSurfaceAlphaMod(s->Surface, HasOpacity(r) ? opacity : 255);
  if (setup == ESdlSetup::ColorKey) SDL_SetColorKey(s->Surface, SDL_TRUE, kYellow);
  return s;
}

struct TSdlRun final : TRun {
  TSize Size;
  std::unique_ptr<TSdlSurface> Src, Dst;

  TSdlRun(ERoutine r, TSize s, ESdlSetup setup) : Size(s)
  {
    Src = SdlSource(SourceFor(r, s), r, setup, gArena.Source(), kBenchOpacity);
    Dst = std::make_unique<TSdlSurface>(DestFor(s), SDL_PIXELFORMAT_XRGB8888, gArena.Dest(), false);
  }
  void Draw() override
  {
    SDL_Rect at{0, 0, Size.W, Size.H};
    SDL_BlitSurface(Src->Surface, nullptr, Dst->Surface, &at);
  }
  TPicture Result() override { return ReadTopDown(Dst->Surface->pixels, Size.W, Size.H); }
};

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
  double total = 178 * 41;
  for (const TPlacement& p : FramePlacements()) {
    const int w = std::min(p.X + 64, kViewport.W) - std::max(p.X, 0);
    const int h = std::min(p.Y + 64, kViewport.H) - std::max(p.Y, 0);
    if (w > 0 && h > 0) total += double(w) * h;
  }
  return total;
}

// A surface whose two keyed routines run a given kernel set rather than the
// one the program chose; everything else (Draw, its clipping, SetOpacity,
// Changed) is the program's.
class TPathDIB final : public dib::TCustomWinDIB {
 public:
  const TBlitKernels* Set = nullptr;
  void BlitTransparent(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                       std::int32_t count, std::int32_t rows) override
  {
    Set->Transparent({src, dst, srcBack, dstBack, count, rows}, static_cast<std::uint32_t>(GetTransparentColor()));
  }
  void BlitTransparentOpacity(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                              std::int32_t count, std::int32_t rows) override
  {
    Set->TransparentOpacity({src, dst, srcBack, dstBack, count, rows},
                            static_cast<std::uint32_t>(GetTransparentColor()), Opacity());
  }
};

template <class Surface>
std::unique_ptr<Surface> SurfaceOf(const TPicture& p)
{
  auto s =
      dib::TAbstractSuperDIB::CreateSized<Surface>(static_cast<std::uint16_t>(p.W), static_cast<std::uint16_t>(p.H));
  for (int y = 0; y < p.H; ++y)
    std::memcpy(s->Bits() + static_cast<std::size_t>(p.H - 1 - y) * p.W * 4,
                &p.Pixels[static_cast<std::size_t>(y) * p.W], static_cast<std::size_t>(p.W) * 4);
  return s;
}

// The frame as the program draws it, with surfaces of class Surface.
template <class Surface>
struct TFrameDibRun final : TRun {
  std::unique_ptr<Surface> Bubble = SurfaceOf<Surface>(BubblePicture(64, 64, 3));
  std::unique_ptr<Surface> Logo = SurfaceOf<Surface>(LogoPicture());
  std::unique_ptr<Surface> Back = SurfaceOf<Surface>(DestFor(kViewport));
  std::vector<TPlacement> Placements = FramePlacements();

  explicit TFrameDibRun(const TBlitKernels* set)
  {
    if constexpr (std::is_same_v<Surface, TPathDIB>) Bubble->Set = Logo->Set = set;
    Bubble->SetTransparent(true);
    Logo->SetTransparent(true);
  }
  void Draw() override
  {
    for (const TPlacement& p : Placements) {
      Bubble->SetOpacity(p.Opacity);
      Bubble->Draw(p.X, p.Y, Bubble->Width(), Bubble->Height(), *Back, 0, 0);
    }
    Logo->Draw(0, 0, Logo->Width(), Logo->Height(), *Back, 0, 0);
  }
  TPicture Result() override
  {
    TPicture p{Back->Width(), Back->Height(), std::vector<std::uint32_t>(std::size_t(Back->Width()) * Back->Height())};
    for (int y = 0; y < p.H; ++y)
      std::memcpy(&p.At(0, y), Back->Bits() + std::size_t(p.H - 1 - y) * p.W * 4, std::size_t(p.W) * 4);
    return p;
  }
};

struct TFramePixmanRun final : TRun {
  TPixmanImage Bubble{BubblePicture(64, 64, 3), PIXMAN_a8r8g8b8, gArena.Source(), true, false};
  TPixmanImage Logo{LogoPicture(), PIXMAN_a8r8g8b8, gArena.Source() + kLogoOffset, true, false};
  std::unique_ptr<TPixmanImage> Back;
  std::vector<TPlacement> Placements = FramePlacements();
  std::vector<std::unique_ptr<TPixmanSolid>> Masks;

  explicit TFramePixmanRun(EPixmanSetup setup)
  {
    Back = std::make_unique<TPixmanImage>(DestFor(kViewport),
                                          setup == EPixmanSetup::Xrgb ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                                          gArena.Dest(), false, false);
    for (const TPlacement& p : Placements) Masks.push_back(std::make_unique<TPixmanSolid>(p.Opacity));
  }
  void Draw() override
  {
    for (std::size_t i = 0; i < Placements.size(); ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, Bubble.Image, Masks[i]->Image, Back->Image, 0, 0, 0, 0, Placements[i].X,
                               Placements[i].Y, 64, 64);
    pixman_image_composite32(PIXMAN_OP_OVER, Logo.Image, nullptr, Back->Image, 0, 0, 0, 0, 0, 0, 178, 41);
  }
  TPicture Result() override { return ReadTopDown(pixman_image_get_data(Back->Image), kViewport.W, kViewport.H); }
};

struct TFrameSdlRun final : TRun {
  std::unique_ptr<TSdlSurface> Bubble, Logo, Back;
  std::vector<TPlacement> Placements = FramePlacements();

  explicit TFrameSdlRun(ESdlSetup setup)
  {
    Bubble = SdlSource(BubblePicture(64, 64, 3), ERoutine::TransparentOpacity, setup, gArena.Source(), 128);
    Logo = SdlSource(LogoPicture(), ERoutine::Transparent, setup, gArena.Source() + kLogoOffset, 255);
    Back = std::make_unique<TSdlSurface>(DestFor(kViewport), SDL_PIXELFORMAT_XRGB8888, gArena.Dest(), false);
  }
  void Draw() override
  {
    for (const TPlacement& p : Placements) {
      SDL_SetSurfaceAlphaMod(Bubble->Surface, p.Opacity);
      SDL_Rect at{p.X, p.Y, 64, 64};
      SDL_BlitSurface(Bubble->Surface, nullptr, Back->Surface, &at);
    }
    SDL_Rect at{0, 0, 178, 41};
    SDL_BlitSurface(Logo->Surface, nullptr, Back->Surface, &at);
  }
  TPicture Result() override { return ReadTopDown(Back->Surface->pixels, kViewport.W, kViewport.H); }
};

// ---------------------------------------------------------------------------
// What is run: for each routine and size the instruction sets, the peers'
// set-ups and memcpy, each a named factory of runs.

// "<routine>/<size>/<path>"
struct TEntry : bench::TEntry<TPicture> {
  TEntry(std::string name, std::function<std::unique_ptr<TRun>()> make, double pixels, bool ours, int tolerance)
      : bench::TEntry<TPicture>{std::move(name), std::move(make)}, Pixels(pixels), Ours(ours), Tolerance(tolerance)
  {
  }
  double Pixels;
  bool Ours;      // an instruction set: must equal the scalar picture
  int Tolerance;  // a peer: the largest colour difference its rounding explains; -1: not checked
};

struct TPath {
  const TInstructionSet* Set;
  const TBlitKernels* Kernels;
  std::string Name;
};

// Every set this processor runs that has kernels of its own.
std::vector<TPath> Paths()
{
  std::vector<TPath> paths;
  for (const TInstructionSet* s : SupportedInstructionSets())
    if (s->Blit) paths.push_back({s, s->Blit, s->Name});
  return paths;
}

// pixman and SDL2 divide by 255 with rounding where the kernels multiply by
// 255 - w and shift by 8, and pixman's masked source is premultiplied
// (rounded once more): a blend may differ by a few steps per channel. The
// frame stacks up to four blends on a pixel.
int PeerTolerance(ERoutine r)
{
  if (r == ERoutine::Copy || r == ERoutine::Transparent) return 1;
  return 4;
}
constexpr int kFrameTolerance = 8;

std::vector<TEntry> Entries()
{
  std::vector<TEntry> out;
  for (const ERoutine r : kRoutines) {
    for (TSize s : kSizes) {
      const std::string base = std::string(RoutineName(r)) + "/" + SizeName(s) + "/";
      const double pixels = double(s.W) * s.H;
      for (const TPath& p : Paths())
        out.push_back(
            {base + p.Name, [k = p.Kernels, r, s] { return std::make_unique<TKernelRun>(*k, r, s); }, pixels, true, 0});
      if (r != ERoutine::Alpha) {
        for (EPixmanSetup setup : {EPixmanSetup::Argb, EPixmanSetup::Xrgb})
          out.push_back({base + PixmanName(setup), [r, s, setup] { return std::make_unique<TPixmanRun>(r, s, setup); },
                         pixels, false, PeerTolerance(r)});
        if (IsKeyed(r)) {
          for (ESdlSetup setup : {ESdlSetup::ColorKey, ESdlSetup::KeyAlpha})
            out.push_back({base + SdlName(setup), [r, s, setup] { return std::make_unique<TSdlRun>(r, s, setup); },
                           pixels, false, PeerTolerance(r)});
        } else {
          out.push_back({base + "sdl2", [r, s] { return std::make_unique<TSdlRun>(r, s, ESdlSetup::Plain); }, pixels,
                         false, PeerTolerance(r)});
        }
      }
      out.push_back({base + "memcpy", [s] { return std::make_unique<TMemcpyRun>(s); }, pixels, false, -1});
    }
  }
  const std::string frame = "Frame/" + SizeName(kViewport) + "/";
  const double pixels = FramePixels();
  const TInstructionSet* active = &ActiveInstructionSet();
  for (const TPath& p : Paths()) {
    // The program's own set through the program's own class.
    auto make = p.Set == active ? std::function<std::unique_ptr<TRun>()>(
                                      [] { return std::make_unique<TFrameDibRun<dib::TWinDIB>>(nullptr); })
                                : [k = p.Kernels] { return std::make_unique<TFrameDibRun<TPathDIB>>(k); };
    out.push_back({frame + p.Name, make, pixels, true, 0});
  }
  for (EPixmanSetup setup : {EPixmanSetup::Argb, EPixmanSetup::Xrgb})
    out.push_back({frame + PixmanName(setup), [setup] { return std::make_unique<TFramePixmanRun>(setup); }, pixels,
                   false, kFrameTolerance});
  for (ESdlSetup setup : {ESdlSetup::ColorKey, ESdlSetup::KeyAlpha})
    out.push_back({frame + SdlName(setup), [setup] { return std::make_unique<TFrameSdlRun>(setup); }, pixels, false,
                   kFrameTolerance});
  return out;
}

// Every picture before any timing: the instruction sets byte for byte against
// the scalar kernels, the peers within their rounding.
void CheckPictures(const std::vector<TEntry>& entries)
{
  int checked = 0;
  std::map<std::string, int> worstOf;
  bench::CheckEveryPicture(
      entries, [](const TEntry& e) { return e.Ours || e.Tolerance >= 0; },
      [&](const TEntry& e, const TPicture& got, const TPicture& want) {
        ++checked;
        if (e.Ours) {
          if (got.Pixels != want.Pixels)
            bench::Fail(e.Name + ": the picture differs from the scalar kernels' (it must be equal)");
          return;
        }
        const int worst = ColourDifference(got, want);
        if (worst > e.Tolerance)
          bench::Fail(e.Name + ": the picture differs from the scalar kernels' by " + std::to_string(worst) +
                      " in a channel, more than rounding explains (" + std::to_string(e.Tolerance) +
                      "); not the same drawing");
        int& peer = worstOf[bench::Path(e.Name)];
        peer = std::max(peer, worst);
      });
  std::printf("Picture check: %d pictures; every instruction set equals the scalar kernels;", checked);
  for (const auto& [peer, worst] : worstOf) std::printf(" %s within %d,", peer.c_str(), worst);
  std::printf(" per channel.\n");
}

void Bench(benchmark::State& state, const TEntry* e)
{
  bench::Time(state, e);
  state.counters["Mpix/s"] = benchmark::Counter(e->Pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---------------------------------------------------------------------------
// Ratios from the medians.

void Cell(double v)
{
  if (v > 0)
    std::printf(" %.0f |", v);
  else
    std::printf(" - |");
}

void RatioCell(double a, double b)
{
  if (a > 0 && b > 0)
    std::printf(" %.2f |", a / b);
  else
    std::printf(" - |");
}

std::string Verdict(bool met) { return met ? "met" : "NOT met"; }

std::string GroupOf(const std::string& routine, TSize s) { return routine + "/" + SizeName(s) + "/"; }

// Each SIMD set against pixman: a target per set (3x on AVX2, 2x on SSE4.1,
// 1x on every set), at the sizes it is set for.
void PrintPixmanTargets(const bench::TFigureReporter& rep, const TPath& p)
{
  const bool avx2 = p.Name == "avx2", sse41 = p.Name == "sse41";
  const double target = avx2 ? 3.0 : sse41 ? 2.0 : 1.0;
  std::printf("\nTargets, %s:\n", p.Name.c_str());
  double lowest = 0;
  std::string lowestAt;
  for (const ERoutine r : kRoutines) {
    if (r == ERoutine::Alpha) continue;
    for (TSize s : kSizes) {
      const std::string g = GroupOf(RoutineName(r), s);
      const double x = rep.Figure(g + p.Name) / rep.Largest(g + "pixman");
      if (lowestAt.empty() || x < lowest) lowest = x, lowestAt = g;
      const bool named = HasPixmanTarget(r) && (s.W == 64 || s.W == 481 || (sse41 && s.W != 178));
      if (named && target > 1.0)
        std::printf("  %-20s %-9s >= %.0fx pixman: %.2fx  %s\n", RoutineName(r), SizeName(s).c_str(), target, x,
                    Verdict(x >= target).c_str());
    }
  }
  std::printf("  every routine, every size >= 1x pixman: lowest %.2fx (%s)  %s\n", lowest, lowestAt.c_str(),
              Verdict(lowest >= 1.0).c_str());
  if (!avx2) return;
  const std::string f = "Frame/" + SizeName(kViewport) + "/";
  const double fp = rep.Figure(f + p.Name) / rep.Largest(f + "pixman"),
               fs = rep.Figure(f + p.Name) / rep.Largest(f + "sdl2");
  std::printf("  %-30s >= 3x pixman: %.2fx  %s\n", "Frame", fp, Verdict(fp >= 3.0).c_str());
  std::printf("  %-30s >= 25x SDL2:  %.2fx  %s\n", "Frame", fs, Verdict(fs >= 25.0).c_str());
  for (const char* name : {"Copy", "Transparent"}) {
    const std::string g = std::string(name) + "/64x64/";
    const double x = rep.Figure(g + "memcpy") / rep.Figure(g + p.Name);
    std::printf("  %-30s memcpy / ours <= 1.3: %.2f  %s\n", (std::string(name) + " 64x64").c_str(), x,
                Verdict(x <= 1.3).c_str());
  }
}

// A large draw keeps 80 % of its 481 x 337 speed, or runs within 1.3x of
// memcpy's time for the same rows.
void PrintLargeTable(const bench::TFigureReporter& rep, const std::vector<TPath>& paths)
{
  std::printf(
      "\nLarge surfaces: speed as a share of the same draw at %s, and memcpy's speed / ours; a draw meets "
      "the goal with a share of at least 80 %% or memcpy / ours of at most 1.3.\n\n| set | routine |",
      SizeName(kMidSize).c_str());
  for (TSize s : kLargeSizes) std::printf(" %s share | %s memcpy / ours |", SizeName(s).c_str(), SizeName(s).c_str());
  std::printf(" goal |\n|---|---|");
  for (std::size_t i = 0; i < 2 * std::size(kLargeSizes) + 1; ++i) std::printf("---|");
  std::printf("\n");
  for (const TPath& p : paths) {
    for (const ERoutine r : kRoutines) {
      std::printf("| %s | %s |", p.Name.c_str(), RoutineName(r));
      bool met = true;
      const double mid = rep.Figure(GroupOf(RoutineName(r), kMidSize) + p.Name);
      for (TSize s : kLargeSizes) {
        const std::string g = GroupOf(RoutineName(r), s);
        const double ours = rep.Figure(g + p.Name), share = mid > 0 ? ours / mid : 0,
                     memcpy = ours > 0 ? rep.Figure(g + "memcpy") / ours : 0;
        met = met && (share >= 0.8 || memcpy <= 1.3);
        std::printf(" %.0f %% | %.2f |", 100 * share, memcpy);
      }
      std::printf(" %s |\n", Verdict(met).c_str());
    }
  }
}

void PrintTable(const bench::TFigureReporter& rep)
{
  const std::vector<TPath> paths = Paths();
  const std::string program = ActiveInstructionSet().Name;
  std::printf(
      "\nMedians in Mpix/s; pixman and SDL2 are the fastest of their set-ups; x pixman of each SIMD set, x SDL2 "
      "and memcpy / ours of the %s set (the program's).\n\n| routine | size |",
      program.c_str());
  for (const TPath& p : paths) std::printf(" %s |", p.Name.c_str());
  std::printf(" pixman | SDL2 | memcpy |");
  for (const TPath& p : paths)
    if (p.Name != "scalar") std::printf(" x pixman %s |", p.Name.c_str());
  std::printf(" x SDL2 | memcpy / ours |\n|---|---|");
  for (std::size_t i = 0; i < 2 * paths.size() + 4; ++i) std::printf("---|");
  std::printf("\n");
  auto row = [&](const std::string& routine, TSize s, bool withMemcpy) {
    const std::string g = GroupOf(routine, s);
    std::printf("| %s | %s |", routine.c_str(), SizeName(s).c_str());
    for (const TPath& p : paths) Cell(rep.Figure(g + p.Name));
    const double ours = rep.Figure(g + program), px = rep.Largest(g + "pixman"), sdl = rep.Largest(g + "sdl2"),
                 mc = withMemcpy ? rep.Figure(g + "memcpy") : 0;
    Cell(px), Cell(sdl), Cell(mc);
    for (const TPath& p : paths)
      if (p.Name != "scalar") RatioCell(rep.Figure(g + p.Name), px);
    RatioCell(ours, sdl), RatioCell(mc, ours);
    std::printf("\n");
  };
  for (const ERoutine r : kRoutines)
    for (TSize s : kSizes) row(RoutineName(r), s, true);
  row("Frame", kViewport, false);

  PrintLargeTable(rep, paths);
  for (const TPath& p : paths)
    if (p.Name != "scalar") PrintPixmanTargets(rep, p);
}

}  // namespace

int main(int argc, char** argv)
{
  static std::vector<TEntry> entries;
  return bench::Main(
      argc, argv, "blit_bench", &bench::Mpixels,
      [] {
        entries = Entries();
        CheckPictures(entries);
        for (const TEntry& e : entries) benchmark::RegisterBenchmark(e.Name.c_str(), Bench, &e);
      },
      PrintTable);
}
