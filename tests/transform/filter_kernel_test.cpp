// The filter kernels over raw buffers: the division against plain integer
// division for every 16-bit sum, and every kernel byte-equal to the scalar
// reference on fixed-seed random images and kernels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dib/kernel_choice.h"
#include "support/kernel_sets.h"

namespace {

using namespace dib::kernels;

std::vector<const TInstructionSet*> AllSets() { return orbits_test::SetsWithOwn(&TInstructionSet::Filter); }

// The expected channel for the 16-bit sum n and the divisor d, by plain
// 32-bit arithmetic.
int Expected(std::int32_t n, std::int32_t d)
{
  const auto e = static_cast<std::int16_t>(d & 0xFFFF);
  const std::int32_t q = e != 0 ? n / e : n;
  return q < 0 ? 0 : q > 255 ? 255 : q;
}

TEST(FilterKernel, DivisionOfEverySixteenBitSum)
{
  // A 258 x 3 image whose middle row holds grey levels 0..255 under the inner
  // pixels; with the centre weight 1 and bias b the sums are b..b + 255, and
  // 256 biases cover every 16-bit value.
  constexpr int kWidth = 258;
  std::vector<std::uint8_t> src(kWidth * 3 * 4), dst(src.size());
  for (int x = 1; x < kWidth - 1; ++x) std::memset(&src[(kWidth + x) * 4], x - 1, 3);
  const std::int32_t divisors[] = {1,   -1,   2,    -2,    3,     7,      9,      -9,    100,   255,   256,
                                   257, 1000, 4096, 12345, 32767, -32767, -32768, 65535, 65538, 65536, 0};
  for (const TInstructionSet* set : AllSets())
    for (std::int32_t d : divisors) {
      SCOPED_TRACE(testing::Message() << set->Name << ", divisor " << d);
      int wrong = 0;
      for (int b = -32768; b < 32768; b += 256) {
        TFilterArgs a{src.data(),
                      dst.data(),
                      kWidth,
                      3,
                      {0, 0, 0, 0, 1, 0, 0, 0, 0},
                      {std::int16_t(b), std::int16_t(b), std::int16_t(b)},
                      d};
        set->Filter->Run(a);
        for (int x = 1; x < kWidth - 1; ++x) {
          const int got = dst[(kWidth + x) * 4 + 1];
          if (got != Expected(b + x - 1, d) && ++wrong <= 5) ADD_FAILURE() << "sum " << b + x - 1 << ": " << got;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(FilterKernel, EveryKernelEqualsTheScalarOne)
{
  const std::vector<const TInstructionSet*> sets = AllSets();
  ASSERT_FALSE(orbits_test::SimdKernelRequired() && sets.size() < 2) << "no SIMD kernel for this architecture";
  if (sets.size() < 2) GTEST_SKIP() << "no SIMD kernel on this processor";
  for (const TInstructionSet* set : sets) {
    if (set->Filter == &scalar::kFilter) continue;
    SCOPED_TRACE(set->Name);
    std::mt19937 rng(11);
    const std::int16_t extremes[] = {-32768, 32767, 0, 1, -1, 255, -256};
    const std::int32_t divisors[] = {0, 1, -1, 2, 9, -3, 255, 32767, -32768, 65536, 65535, 1 << 20};
    for (int run = 0; run < 300; ++run) {
      const int w = 3 + int(rng() % 40), h = 3 + int(rng() % 5);
      std::vector<std::uint8_t> src(std::size_t(w) * h * 4), expected(src.size()), got(src.size());
      for (auto& b : src) b = std::uint8_t(rng());
      for (auto& b : expected) b = std::uint8_t(rng());
      got = expected;  // the border must stay as it was in both
      TFilterArgs a{src.data(), expected.data(), w, h, {}, {}, 0};
      for (auto& wt : a.Weights) wt = rng() % 4 == 0 ? extremes[rng() % 7] : std::int16_t(int(rng() % 41) - 20);
      for (auto& bias : a.Bias) bias = rng() % 4 == 0 ? extremes[rng() % 7] : std::int16_t(rng());
      a.Divisor = rng() % 3 == 0 ? std::int32_t(rng()) : divisors[rng() % 12];
      SCOPED_TRACE(testing::Message() << "run " << run << ", " << w << " x " << h << ", divisor " << a.Divisor);
      scalar::kFilter.Run(a);
      a.Dst = got.data();
      set->Filter->Run(a);
      ASSERT_EQ(got, expected);
    }
  }
}

}  // namespace
