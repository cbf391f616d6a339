// The one kernel choice: the rule that turns a request into a set, and, in
// child processes started with the switch set, what each family really runs.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dib/blit_kernels.h"
#include "dib/detail/filter_kernel.h"
#include "dib/detail/render_kernel.h"
#include "dib/kernel_choice.h"

namespace {

using dib::ChooseInstructionSet;
using dib::InstructionSetName;
using dib::Supports;
using dib::TInstructionSet;

TInstructionSet Best()
{
  if (Supports(TInstructionSet::Avx2)) return TInstructionSet::Avx2;
  if (Supports(TInstructionSet::Sse41)) return TInstructionSet::Sse41;
  if (Supports(TInstructionSet::Sse2)) return TInstructionSet::Sse2;
  if (Supports(TInstructionSet::Neon)) return TInstructionSet::Neon;
  return TInstructionSet::Scalar;
}

// What ChooseInstructionSet wrote to its warnings.
std::string Warnings(const char* request, TInstructionSet& chosen)
{
  std::FILE* f = std::tmpfile();
  chosen = ChooseInstructionSet(request, f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  return text;
}

TEST(KernelChoice, RequestGivesTheSetOrTheBestWithOneLine)
{
  const TInstructionSet all[] = {TInstructionSet::Scalar, TInstructionSet::Sse2, TInstructionSet::Avx2,
                                 TInstructionSet::Neon};
  for (TInstructionSet set : all) {
    SCOPED_TRACE(InstructionSetName(set));
    TInstructionSet chosen;
    const std::string warnings = Warnings(InstructionSetName(set), chosen);
    if (Supports(set)) {
      EXPECT_EQ(chosen, set);
      EXPECT_EQ(warnings, "");
    } else {
      EXPECT_EQ(chosen, Best());
      EXPECT_EQ(warnings, std::string("orbits: this processor cannot run the ") + InstructionSetName(set) +
                              " kernels; using " + InstructionSetName(Best()) + "\n");
    }
  }
  for (const char* quiet : {static_cast<const char*>(nullptr), ""}) {
    TInstructionSet chosen;
    EXPECT_EQ(Warnings(quiet, chosen), "");
    EXPECT_EQ(chosen, Best());
  }
  for (const char* unknown : {"SCALAR", "mmx", " sse2"}) {
    SCOPED_TRACE(unknown);
    TInstructionSet chosen;
    EXPECT_EQ(Warnings(unknown, chosen), std::string("orbits: \"") + unknown +
                                             "\" is not a kernel set (scalar, sse2, sse41, avx2, neon); using " +
                                             InstructionSetName(Best()) + "\n");
    EXPECT_EQ(chosen, Best());
  }
}

TEST(KernelChoice, SupportedSetsStartWithScalarAndIncludeTheBest)
{
  const auto sets = dib::SupportedInstructionSets();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front(), TInstructionSet::Scalar);
  EXPECT_EQ(sets.back(), Best());
}

struct TProbe {
  std::string Out, Err;
};

// Runs the probe with exactly the given switch settings.
TProbe RunProbe(const std::string& settings)
{
  const std::string err = testing::TempDir() + "kernel_probe.err";
  const std::string command = "env -u ORBITS_KERNELS -u ORBITS_BLIT " + settings + " " KERNEL_PROBE " 2>" + err;
  TProbe result;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return result;
  char line[256];
  while (std::fgets(line, sizeof line, p)) result.Out += line;
  EXPECT_EQ(pclose(p), 0) << command;
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  result.Err = text.str();
  return result;
}

std::string Families(TInstructionSet set)
{
  return std::string(InstructionSetName(set)) + " " + dib::kernels::KernelsFor(set).Name + " " +
         dib::render::RenderFor(set).Name + " " + dib::filter::FilterFor(set).Name + "\n";
}

int Lines(const std::string& text)
{
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(KernelChoice, EveryFamilyFollowsTheSwitchInAChildProcess)
{
  EXPECT_EQ(RunProbe("ORBITS_KERNELS=scalar").Out, "scalar scalar scalar scalar\n");
  EXPECT_EQ(RunProbe("ORBITS_BLIT=scalar").Out, "scalar scalar scalar scalar\n");
  // The new name wins over the old one.
  EXPECT_EQ(RunProbe("ORBITS_KERNELS=scalar ORBITS_BLIT=avx2").Out, "scalar scalar scalar scalar\n");

  const TProbe unset = RunProbe("");
  EXPECT_EQ(unset.Out, Families(Best()));
  EXPECT_EQ(unset.Err, "");

  for (const char* request : {"sse2", "avx2", "neon"}) {
    SCOPED_TRACE(request);
    const TInstructionSet set = ChooseInstructionSet(request, nullptr);
    const TProbe probe = RunProbe(std::string("ORBITS_KERNELS=") + request);
    EXPECT_EQ(probe.Out, Families(set));
    EXPECT_EQ(Lines(probe.Err), InstructionSetName(set) == std::string(request) ? 0 : 1) << probe.Err;
    // Every family has kernels of its own for every x86 set.
    if (set == TInstructionSet::Sse2 || set == TInstructionSet::Avx2) {
      const std::string name = InstructionSetName(set);
      EXPECT_EQ(probe.Out, name + " " + name + " " + name + " " + name + "\n");
    }
  }
  const TProbe bogus = RunProbe("ORBITS_KERNELS=bogus");
  EXPECT_EQ(bogus.Out, Families(Best()));
  EXPECT_EQ(Lines(bogus.Err), 1) << bogus.Err;
}

}  // namespace
