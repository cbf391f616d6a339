// The pixel kernels: the scalar reference pinned to known numbers, and every
// SIMD set byte-equal to it over random rows of every width up to 70.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib/kernel_choice.h"
#include "support/blit_routines.h"
#include "support/kernel_sets.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Set in two places because compilers announce AddressSanitizer differently, by a macro or by
// __has_feature. The feature test sits in a nested #if, since a preprocessor without __has_feature
// could not parse it in the same condition.
#define BLIT_TEST_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define BLIT_TEST_POISON 1
#endif
#endif

namespace {

using namespace dib::kernels;

using namespace orbits_test;

std::vector<const TInstructionSet*> AllSets() { return orbits_test::SetsWithOwn(&TInstructionSet::Blit); }

std::vector<const TInstructionSet*> SimdSets()
{
  std::vector<const TInstructionSet*> sets = AllSets();
  sets.erase(sets.begin());
  return sets;
}

// Pixel words as stored: blue in the low byte, alpha in the high byte.
constexpr std::uint32_t Pixel(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
  // Alpha is widened to unsigned first. As a promoted int, a value of 128 or more shifted by 24
  // would not fit.
  return b | (g << 8) | (r << 16) | (static_cast<std::uint32_t>(a) << 24);
}

std::uint32_t Load(const std::uint8_t* p)
{
  std::uint32_t v;
  // Copied rather than read through a cast pointer, because test rows may start at any byte
  // address.
  std::memcpy(&v, p, 4);
  return v;
}

void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// ---------------------------------------------------------------------------
// Known numbers. Each case fills a row of 19 equal pixels, two rows deep, so
// that the SIMD bodies and their scalar tails both meet it.

struct TPixelCase {
  const char* What;
  TBlitCall Call;
  // Dst is the pixel before the call, Expected the same pixel after it.
  std::uint32_t Src, Dst, Expected;
};

// The blends weigh source and destination by w and 255 - w and divide by 256, rounding down.
// Opacity 128 with 200 over 100 gives (200 * 128 + 100 * 127) >> 8 = 38300 >> 8 = 149. As the
// weights add up to 255 and not 256, even full weight turns 255 into 254. With mask and opacity
// together, w is itself (alpha * opacity) >> 8: 255 and 128 give 127, and 255 over 0 becomes 32385
// >> 8 = 126.
const TPixelCase kPixelCases[] = {
    {"opacity 128: 200 over 100 is 149, alpha stays",
     {ERoutine::Opacity, 128},
     Pixel(200, 200, 200, 9),
     Pixel(100, 100, 100, 77),
     Pixel(149, 149, 149, 77)},
    {"opacity 0 still darkens: 255 to 254, 1 to 0",
     {ERoutine::Opacity, 0},
     Pixel(255, 255, 255, 255),
     Pixel(255, 1, 0, 77),
     Pixel(254, 0, 0, 77)},
    {"opacity 255 passes 255/256 of the source",
     {ERoutine::Opacity, 255},
     Pixel(255, 1, 0, 0),
     Pixel(0, 255, 200, 255),
     Pixel(254, 0, 0, 255)},
    {"opacity 254", {ERoutine::Opacity, 254}, Pixel(255, 0, 255, 0), Pixel(255, 255, 0, 3), Pixel(254, 0, 253, 3)},
    {"masked alpha 255: 255 to 254, alpha stays",
     {ERoutine::Masked},
     Pixel(255, 255, 255, 255),
     Pixel(0, 0, 0, 12),
     Pixel(254, 254, 254, 12)},
    {"masked alpha 0: d to (d * 255) >> 8",
     {ERoutine::Masked},
     Pixel(255, 255, 255, 0),
     Pixel(200, 1, 255, 12),
     Pixel(199, 0, 254, 12)},
    {"masked alpha 128", {ERoutine::Masked}, Pixel(200, 0, 255, 128), Pixel(100, 255, 0, 0), Pixel(149, 126, 127, 0)},
    {"masked opacity: alpha 255, opacity 128 weighs by 127",
     {ERoutine::MaskedOpacity, 128},
     Pixel(255, 0, 200, 255),
     Pixel(0, 255, 100, 40),
     Pixel(126, 127, 149, 40)},
    {"masked opacity: alpha 255, opacity 255 weighs by 254",
     {ERoutine::MaskedOpacity, 255},
     Pixel(255, 0, 0, 255),
     Pixel(0, 255, 0, 40),
     Pixel(253, 0, 0, 40)},
    {"masked opacity: alpha 0 darkens",
     {ERoutine::MaskedOpacity, 255},
     Pixel(255, 255, 255, 0),
     Pixel(255, 1, 2, 40),
     Pixel(254, 0, 1, 40)},
    {"transparent: key colour skipped whatever the alpha bytes",
     {ERoutine::Transparent, 255, Pixel(0, 255, 255, 0xAB)},
     Pixel(0, 255, 255, 0x12),
     Pixel(1, 2, 3, 4),
     Pixel(1, 2, 3, 4)},
    {"transparent: copied pixel gets alpha 0",
     {ERoutine::Transparent, 255, Pixel(0, 255, 255, 0)},
     Pixel(1, 255, 255, 0x34),
     Pixel(9, 9, 9, 9),
     Pixel(1, 255, 255, 0)},
    {"transparent: 0 and 255 in every channel",
     {ERoutine::Transparent, 255, Pixel(0, 0, 0, 255)},
     Pixel(255, 255, 255, 255),
     Pixel(0, 0, 0, 255),
     Pixel(255, 255, 255, 0)},
    {"transparent: black source does not match a white key",
     {ERoutine::Transparent, 255, Pixel(255, 255, 255, 255)},
     Pixel(0, 0, 0, 0),
     Pixel(5, 5, 5, 5),
     Pixel(0, 0, 0, 0)},
    {"transparent opacity: key pixel stays even at opacity 0",
     {ERoutine::TransparentOpacity, 0, Pixel(0, 255, 255, 0)},
     Pixel(0, 255, 255, 200),
     Pixel(255, 255, 255, 7),
     Pixel(255, 255, 255, 7)},
    {"transparent opacity: other pixels blend, alpha stays",
     {ERoutine::TransparentOpacity, 128, Pixel(0, 255, 255, 0)},
     Pixel(200, 255, 255, 0),
     Pixel(100, 0, 255, 7),
     Pixel(149, 127, 254, 7)},
    {"alpha: only alpha written", {ERoutine::Alpha}, Pixel(9, 9, 9, 200), Pixel(1, 2, 3, 4), Pixel(1, 2, 3, 200)},
    {"alpha: 0 and 255", {ERoutine::Alpha}, Pixel(255, 255, 255, 0), Pixel(0, 0, 0, 255), Pixel(0, 0, 0, 0)},
    {"copy: all four bytes", {ERoutine::Copy}, Pixel(0, 255, 1, 254), Pixel(7, 7, 7, 7), Pixel(0, 255, 1, 254)},
};

TEST(BlitKernels, KnownPixelsOnEverySet)
{
  constexpr int kCount = 19, kRows = 2;
  for (const TInstructionSet* set : AllSets()) {
    for (const TPixelCase& c : kPixelCases) {
      SCOPED_TRACE(std::string(set->Name) + ": " + c.What);
      std::vector<std::uint8_t> src(kCount * kRows * 4), dst(kCount * kRows * 4);
      for (int i = 0; i < kCount * kRows; ++i) {
        Store(&src[i * 4], c.Src);
        Store(&dst[i * 4], c.Dst);
      }
      // The top row is stored last; the walk goes down one stored row.
      const TBlitArgs args{&src[kCount * 4], &dst[kCount * 4], 2 * kCount * 4, 2 * kCount * 4, kCount, kRows};
      RunKernel(*set->Blit, c.Call, args);
      for (int i = 0; i < kCount * kRows; ++i) ASSERT_EQ(Load(&dst[i * 4]), c.Expected) << "pixel " << i;
    }
  }
}

// Every weight and byte value against the formula written out by hand.
TEST(BlitKernels, OpacityBlendMatchesTheFormulaForEveryWeight)
{
  std::vector<std::uint8_t> src(256 * 4), dst(256 * 4), expected(256 * 4);
  for (const TInstructionSet* set : AllSets()) {
    for (int o = 0; o < 256; ++o) {
      for (int i = 0; i < 256; ++i) {
        const int s = i, d = (i * 37 + o) & 255;
        Store(&src[i * 4], Pixel(s, 255 - s, s, 255));
        Store(&dst[i * 4], Pixel(d, d, 255 - d, 0x5A));
        auto blend = [o](int sc, int dc) { return (sc * o + dc * (255 - o)) / 256; };
        Store(&expected[i * 4], Pixel(blend(s, d), blend(255 - s, d), blend(s, 255 - d), 0x5A));
      }
      RunKernel(*set->Blit, {ERoutine::Opacity, static_cast<std::uint8_t>(o)}, {src.data(), dst.data(), 0, 0, 256, 1});
      ASSERT_EQ(dst, expected) << set->Name << " opacity " << o;
    }
  }
}

// The SIMD blends take shortcuts through 16-bit arithmetic; every source byte,
// destination byte and source alpha meets them once here.
TEST(BlitKernels, MaskedBlendEqualsTheReferenceForEveryByteAndWeight)
{
  constexpr int kCount = 256 * 256;
  std::vector<std::uint8_t> src(kCount * 4), dst(kCount * 4), expected(kCount * 4);
  for (int i = 0; i < kCount; ++i) {
    const int s = i & 255, a = i >> 8;
    Store(&src[i * 4], Pixel(s, 255 - s, s ^ 0x5A, a));
  }
  for (const TInstructionSet* set : SimdSets()) {
    for (int d = 0; d < 256; ++d) {
      for (int i = 0; i < kCount; ++i) Store(&dst[i * 4], Pixel(d, 255 - d, d ^ 0xA5, i & 255));
      expected = dst;
      const TBlitArgs toExpected{src.data(), expected.data(), 0, 0, kCount, 1};
      scalar::kBlit.Masked(toExpected);
      set->Blit->Masked({src.data(), dst.data(), 0, 0, kCount, 1});
      ASSERT_EQ(dst, expected) << set->Name << ", destination byte " << d;
    }
  }
}

TEST(BlitKernels, MaskedOpacityWeightEqualsTheReferenceForEveryAlphaAndOpacity)
{
  constexpr int kCount = 256;
  std::vector<std::uint8_t> src(kCount * 4), dst(kCount * 4), expected(kCount * 4);
  for (int a = 0; a < kCount; ++a) Store(&src[a * 4], Pixel(255, 0, 200, a));
  for (const TInstructionSet* set : SimdSets()) {
    for (int o = 0; o < 256; ++o) {
      for (int i = 0; i < kCount; ++i) Store(&dst[i * 4], Pixel(0, 255, 100, i));
      expected = dst;
      scalar::kBlit.MaskedOpacity({src.data(), expected.data(), 0, 0, kCount, 1}, static_cast<std::uint8_t>(o));
      set->Blit->MaskedOpacity({src.data(), dst.data(), 0, 0, kCount, 1}, static_cast<std::uint8_t>(o));
      ASSERT_EQ(dst, expected) << set->Name << ", opacity " << o;
    }
  }
}

// A 2 x 2 region from column 1, row 0 of a 3 x 3 source onto column 2, row 1
// of a 4 x 3 destination, with the arguments a draw computes for bottom-up rows.
TEST(BlitKernels, RowWalkGoesDownThePicture)
{
  constexpr int sw = 3, sh = 3, dw = 4, dh = 3;
  auto at = [](int width, int height, int x, int y) { return ((height - 1 - y) * width + x) * 4; };
  for (const TInstructionSet* set : AllSets()) {
    SCOPED_TRACE(set->Name);
    std::vector<std::uint8_t> src(sw * sh * 4), dst(dw * dh * 4, 0);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) Store(&src[at(sw, sh, x, y)], Pixel(x, y, 0x80, 0xC0));
    const TBlitArgs args{&src[at(sw, sh, 1, 0)], &dst[at(dw, dh, 2, 1)], (2 + sw) * 4, (2 + dw) * 4, 2, 2};
    set->Blit->Copy(args);
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        const bool inside = x >= 2 && y >= 1;
        const std::uint32_t expected = inside ? Pixel(x - 1, y - 1, 0x80, 0xC0) : 0;
        EXPECT_EQ(Load(&dst[at(dw, dh, x, y)]), expected) << "x " << x << " y " << y;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Every SIMD set equals the reference on random rows.

// Rows of one buffer: row r starts Step * r bytes after the first (a negative
// Step walks down in memory, as rows stored bottom-up do). Bytes between and
// around the rows must never be touched.
struct TRowLayout {
  std::int32_t Count, Rows;
  std::ptrdiff_t Step;
};

class TRowBuffer {
 public:
  // Spare bytes on both sides of the rows, where stray writes can be detected. The odd number also
  // puts rows off the usual vector alignment.
  static constexpr std::ptrdiff_t kGuard = 37;

  explicit TRowBuffer(const TRowLayout& layout) : Layout(layout)
  {
    // The buffer spans the lowest to the highest row, whichever way the step points. Two rows of 3
    // pixels with step -12 give low = -12 and high = 12, so the first row starts at 37 + 12 = 49
    // and the buffer has 24 + 74 = 98 bytes.
    const std::ptrdiff_t last = Layout.Step * (Layout.Rows - 1);
    const std::ptrdiff_t low = std::min<std::ptrdiff_t>(0, last);
    const std::ptrdiff_t high = std::max<std::ptrdiff_t>(0, last) + Layout.Count * 4;
    FirstOffset = kGuard - low;
    Bytes.resize(static_cast<std::size_t>(high - low + 2 * kGuard));
    RowBytes.assign(Bytes.size(), false);
    for (std::int32_t r = 0; r < Layout.Rows; ++r) {
      const std::ptrdiff_t start = FirstOffset + Layout.Step * r;
      std::fill_n(RowBytes.begin() + start, Layout.Count * 4, true);
    }
  }

  std::uint8_t* First() { return Bytes.data() + FirstOffset; }
  // What a kernel subtracts from its pointer at the end of a row to reach the next one. Adjacent
  // rows going down give twice the row length, and rows going up with a gap give a negative
  // number.
  std::int32_t Back() const { return static_cast<std::int32_t>(Layout.Count * 4 - Layout.Step); }

  bool InRow(std::size_t offset) const { return RowBytes[offset]; }

  // Under AddressSanitizer everything but the rows is made unreadable for the
  // kernel call (as far as its 8-byte granules allow), so a load that reaches
  // past a row's end is reported.
  void PoisonOutsideRows()
  {
#ifdef BLIT_TEST_POISON
    // Everything is poisoned first and the rows opened again afterwards; the other way round, the
    // rows would stay closed. Without AddressSanitizer both methods do nothing.
    ASAN_POISON_MEMORY_REGION(Bytes.data(), Bytes.size());
    for (std::int32_t r = 0; r < Layout.Rows; ++r)
      ASAN_UNPOISON_MEMORY_REGION(First() + Layout.Step * r, Layout.Count * 4);
#endif
  }
  void Unpoison()
  {
#ifdef BLIT_TEST_POISON
    // Has to run before the test copies or compares the bytes, or its own reads would be reported.
    ASAN_UNPOISON_MEMORY_REGION(Bytes.data(), Bytes.size());
#endif
  }

  TRowLayout Layout;
  std::ptrdiff_t FirstOffset;
  std::vector<std::uint8_t> Bytes;
  // One flag per byte of Bytes, true inside a row.
  std::vector<bool> RowBytes;
};

// Bytes with 0 and 255 overrepresented.
std::uint8_t RandomByte(std::mt19937& rng)
{
  // One draw serves both purposes: the low three bits pick the case and bits 8 to 15 give the
  // value, so 0 and 255 each get at least one draw in eight.
  const std::uint32_t v = rng();
  switch (v & 7) {
    case 0: return 0;
    case 1: return 255;
    default: return static_cast<std::uint8_t>(v >> 8);
  }
}

void FillRandom(std::vector<std::uint8_t>& bytes, std::mt19937& rng)
{
  for (std::uint8_t& b : bytes) b = RandomByte(rng);
}

// Runs of 1 to 12 key pixels (with random alpha bytes) between runs of others,
// so that vectors of all keys, of none and of a mix all occur.
void PlantKeys(TRowBuffer& buffer, std::uint32_t key, std::mt19937& rng)
{
  // The first pixel flips this, as no run is open yet. Both variables live across rows, so a run
  // may continue in the next row.
  bool keyed = rng() & 1;
  int left = 0;
  for (std::int32_t r = 0; r < buffer.Layout.Rows; ++r) {
    std::uint8_t* row = buffer.First() + buffer.Layout.Step * r;
    for (std::int32_t i = 0; i < buffer.Layout.Count; ++i) {
      if (left == 0) {
        keyed = !keyed;
        left = 1 + static_cast<int>(rng() % 12);
      }
      --left;
      // Colour comes from the key and alpha from the generator, as the key's alpha byte must not
      // matter. Other pixels keep their random bytes.
      if (keyed) Store(row + 4 * i, (key & 0x00FFFFFFu) | (rng() & 0xFF000000u));
    }
  }
}

struct TStepPattern {
  const char* What;
  // Byte steps from one row to the next, given the row's byte length.
  std::ptrdiff_t (*SrcStep)(std::ptrdiff_t rowBytes);
  std::ptrdiff_t (*DstStep)(std::ptrdiff_t rowBytes);
};

// Only a source step may be zero. Destination rows never overlap, since each destination step is
// at least a row long in either direction. The large-region test picks entries 1 and 2 by index,
// so the order matters.
const TStepPattern kStepPatterns[] = {
    {"adjacent rows, downwards", [](std::ptrdiff_t b) { return -b; }, [](std::ptrdiff_t b) { return -b; }},
    {"odd pixel gaps, downwards", [](std::ptrdiff_t b) { return -(b + 3 * 4); },
     [](std::ptrdiff_t b) { return -(b + 5 * 4); }},
    {"gaps, upwards (negative back)", [](std::ptrdiff_t b) { return b + 4; },
     [](std::ptrdiff_t b) { return b + 7 * 4; }},
    {"one source row repeated, destination off by two bytes", [](std::ptrdiff_t) -> std::ptrdiff_t { return 0; },
     [](std::ptrdiff_t b) { return -(b + 6); }},
    {"odd byte steps", [](std::ptrdiff_t b) { return -(b + 1); }, [](std::ptrdiff_t b) { return b + 3; }},
};

constexpr std::uint8_t kOpacities[] = {0, 1, 127, 128, 254, 255, 12, 200, 64};
constexpr std::int32_t kRowCounts[] = {1, 2, 5};

// Runs the routine on the reference and on every given set over one random
// pair of buffers, and requires the same bytes everywhere; the reference itself
// must leave every byte outside the rows alone.
void ExpectSetsEqualReference(const std::vector<const TInstructionSet*>& sets, const TBlitCall& given,
                              const TStepPattern& steps, std::int32_t count, std::int32_t rows, std::mt19937& rng)
{
  const std::ptrdiff_t rowBytes = count * 4;
  TRowBuffer src({count, rows, steps.SrcStep(rowBytes)});
  TRowBuffer dst({count, rows, steps.DstStep(rowBytes)});
  FillRandom(src.Bytes, rng);
  FillRandom(dst.Bytes, rng);
  TBlitCall call = given;
  if (IsKeyed(call.Routine)) PlantKeys(src, call.Key, rng);

  const std::vector<std::uint8_t> srcBefore = src.Bytes, dstBefore = dst.Bytes;
  auto runOn = [&](const TBlitKernels& set) {
    dst.Bytes = dstBefore;
    src.PoisonOutsideRows();
    dst.PoisonOutsideRows();
    RunKernel(set, call, {src.First(), dst.First(), src.Back(), dst.Back(), count, rows});
    src.Unpoison();
    dst.Unpoison();
    return dst.Bytes;
  };
  const auto where = [&] {
    return std::string(steps.What) + ", count " + std::to_string(count) + ", rows " + std::to_string(rows) +
           ", opacity " + std::to_string(call.Opacity);
  };

  const std::vector<std::uint8_t> expected = runOn(scalar::kBlit);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!dst.InRow(i)) {
      ASSERT_EQ(expected[i], dstBefore[i]) << "reference wrote outside the rows: " << where();
    }
  }

  for (const TInstructionSet* set : sets) {
    const std::vector<std::uint8_t> got = runOn(*set->Blit);
    ASSERT_EQ(src.Bytes, srcBefore) << set->Name << " changed its source";
    if (got != expected) {
      const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
      const std::ptrdiff_t at = diff.first - got.begin();
      FAIL() << set->Name << " differs from scalar: " << where() << ", byte " << at - dst.FirstOffset
             << " from the first row: " << int(*diff.first) << " instead of " << int(*diff.second);
    }
  }
}

// Copy of adjacent rows, walked either way, over more rows than one block of
// its copy holds and a last block that is only partly full: every row lands in
// its own place, and nothing around the rows changes.
TEST(BlitKernels, CopyOfAdjacentRowsMovesEveryRow)
{
  constexpr std::int32_t count = 1000, rows = 300;  // 1.2 MB
  std::mt19937 rng(4099u);
  for (const TInstructionSet* set : AllSets()) {
    for (const std::ptrdiff_t step : {-std::ptrdiff_t{count} * 4, std::ptrdiff_t{count} * 4}) {
      SCOPED_TRACE(std::string(set->Name) + (step < 0 ? ", downwards" : ", upwards"));
      TRowBuffer src({count, rows, step}), dst({count, rows, step});
      FillRandom(src.Bytes, rng);
      FillRandom(dst.Bytes, rng);
      std::vector<std::uint8_t> expected = dst.Bytes;
      for (std::int32_t r = 0; r < rows; ++r)
        std::memcpy(&expected[dst.FirstOffset + step * r], src.First() + step * r, count * 4);
      set->Blit->Copy({src.First(), dst.First(), src.Back(), dst.Back(), count, rows});
      ASSERT_EQ(dst.Bytes, expected);
    }
  }
}

class BlitKernelsEquality : public testing::TestWithParam<ERoutine> {};

TEST_P(BlitKernelsEquality, EverySetEqualsTheReference)
{
  const ERoutine routine = GetParam();
  const std::vector<const TInstructionSet*> sets = SimdSets();
  ASSERT_FALSE(orbits_test::SimdKernelRequired() && sets.empty()) << "no SIMD kernel for this architecture";
  if (sets.empty()) GTEST_SKIP() << "no SIMD set on this processor";

  std::mt19937 rng(20240611u + static_cast<unsigned>(routine));
  int variant = 0;
  for (const TStepPattern& steps : kStepPatterns) {
    for (std::int32_t rows : kRowCounts) {
      for (std::int32_t count = 1; count <= 70; ++count, ++variant) {
        const TBlitCall call{routine, kOpacities[variant % std::size(kOpacities)], static_cast<std::uint32_t>(rng())};
        ExpectSetsEqualReference(sets, call, steps, count, rows, rng);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Regions too large for the first-level cache take the prefetching loops.
TEST_P(BlitKernelsEquality, LargeRegionsEqualTheReference)
{
  const ERoutine routine = GetParam();
  const std::vector<const TInstructionSet*> sets = SimdSets();
  ASSERT_FALSE(orbits_test::SimdKernelRequired() && sets.empty()) << "no SIMD kernel for this architecture";
  if (sets.empty()) GTEST_SKIP() << "no SIMD set on this processor";

  std::mt19937 rng(977u + static_cast<unsigned>(routine));
  const struct {
    std::int32_t Count, Rows;
  } sizes[] = {{131, 130}, {481, 337}, {16, 1100}};
  for (const auto& size : sizes) {
    for (const TStepPattern& steps : {kStepPatterns[1], kStepPatterns[2]}) {
      const TBlitCall call{routine, 77, static_cast<std::uint32_t>(rng())};
      ExpectSetsEqualReference(sets, call, steps, size.Count, size.Rows, rng);
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllRoutines, BlitKernelsEquality, testing::ValuesIn(kRoutines),
                         [](const testing::TestParamInfo<ERoutine>& info) {
                           // The name becomes part of the test name, so it must be unique and made
                           // of letters, digits or underscores.
                           return std::string(RoutineName(info.param));
                         });

}  // namespace
