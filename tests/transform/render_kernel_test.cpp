// The rendering kernels over raw buffers: every kernel byte-equal to the
// scalar reference, also where steps are large enough for the 32-bit running
// sums to wrap, and the choice of kernel.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dib/kernel_choice.h"
#include "support/kernel_sets.h"

namespace {

using namespace dib::kernels;

TEST(RenderKernel, EveryKernelEqualsTheScalarOne)
{
  const std::vector<const TInstructionSet*> sets = orbits_test::SetsWithOwn(&TInstructionSet::Render);
  ASSERT_FALSE(orbits_test::SimdKernelRequired() && sets.size() < 2) << "no SIMD kernel for this architecture";
  if (sets.size() < 2) GTEST_SKIP() << "no SIMD kernel on this processor";
  for (const TInstructionSet* set : sets) {
    if (set->Render == &scalar::kRender) continue;
    SCOPED_TRACE(set->Name);
    std::mt19937 rng(5);
    for (int run = 0; run < 400; ++run) {
      const int sw = 2 + int(rng() % 60), sh = 2 + int(rng() % 60);
      std::vector<std::uint32_t> src(std::size_t(sw) * sh);
      for (auto& p : src) p = static_cast<std::uint32_t>(rng());
      const int hw = sw / 2, hh = sh / 2;
      TRenderArgs a{};
      a.Centre = src.data() + hh * sw + hw;
      a.SourceWidth = sw;
      a.ReachU = 256u * std::uint32_t(hw);
      a.ReachV = 256u * std::uint32_t(hh);
      // Mostly steps of ordinary scales; one run in four with steps of any
      // size, so that the sums wrap.
      const auto step = [&] {
        return run % 4 == 3 ? static_cast<std::uint32_t>(rng()) : static_cast<std::uint32_t>(int(rng() % 1025) - 512);
      };
      a.Ux = step(), a.Vx = step(), a.Uy = step(), a.Vy = step();
      a.Width = 1 + rng() % 50;
      a.Height = 1 + rng() % 20;
      a.RowU = 0u - a.Ux * (a.Width / 2) - a.Uy * (a.Height / 2);
      a.RowV = 0u - a.Vx * (a.Width / 2) - a.Vy * (a.Height / 2);
      a.Outside = static_cast<std::uint32_t>(rng());
      std::vector<std::uint32_t> expected(std::size_t(a.Width) * a.Height), got(expected.size());
      SCOPED_TRACE(testing::Message() << "run " << run);
      a.Dst = expected.data();
      scalar::kRender.Run(a);
      a.Dst = got.data();
      set->Render->Run(a);
      ASSERT_EQ(got, expected);
    }
  }
}

// Sources wider than 32767 pixels and rows that leave the source on both
// sides: the SIMD kernels find the inside run of a row by its bounds, and
// form row offsets differently for very wide sources.
TEST(RenderKernel, WideSourcesAndRowsThatCrossTheSourceEqualTheScalarOne)
{
  const std::vector<const TInstructionSet*> sets = orbits_test::SetsWithOwn(&TInstructionSet::Render);
  if (sets.size() < 2) GTEST_SKIP() << "no SIMD kernel on this processor";
  std::mt19937 rng(9);
  for (const int sw : {40000, 33000, 300}) {
    const int sh = 4;
    std::vector<std::uint32_t> src(std::size_t(sw) * sh);
    for (auto& p : src) p = static_cast<std::uint32_t>(rng());
    TRenderArgs a{};
    a.Centre = src.data() + (sh / 2) * sw + sw / 2;
    a.SourceWidth = sw;
    a.ReachU = 256u * std::uint32_t(sw / 2);
    a.ReachV = 256u * std::uint32_t(sh / 2);
    // Nearly along the rows, a little across: each destination row enters
    // the source, runs inside it and leaves it again.
    a.Ux = 256 * (sw / 300), a.Vx = 3, a.Uy = 7, a.Vy = 40;
    a.Width = 401;
    a.Height = 24;
    a.RowU = 0u - a.Ux * (a.Width / 2) - a.Uy * (a.Height / 2);
    a.RowV = 0u - a.Vx * (a.Width / 2) - a.Vy * (a.Height / 2);
    a.Outside = 0x12345678u;
    std::vector<std::uint32_t> expected(std::size_t(a.Width) * a.Height);
    a.Dst = expected.data();
    scalar::kRender.Run(a);
    ASSERT_NE(std::count(expected.begin(), expected.end(), a.Outside), 0);
    ASSERT_LT(std::count(expected.begin(), expected.end(), a.Outside), std::ptrdiff_t(expected.size()));
    for (const TInstructionSet* set : sets) {
      SCOPED_TRACE(testing::Message() << set->Name << ", source width " << sw);
      std::vector<std::uint32_t> got(expected.size());
      a.Dst = got.data();
      set->Render->Run(a);
      EXPECT_EQ(got, expected);
    }
  }
}

}  // namespace
