// The one kernel choice: the table of instruction sets, the rule that turns a
// request into a set, the fallback of a set without an entry of its own, and,
// in child processes started with the switch set, what each family really
// runs.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib/kernel_choice.h"
#include "support/programs.h"
#include "support/system_calls.h"

namespace {

using namespace dib::kernels;

const TInstructionSet& Best()
{
  for (const TInstructionSet* set : InstructionSets())
    if (set->Supported()) return *set;
  return *InstructionSets().back();
}

// What ChooseInstructionSet wrote to its warnings.
std::string Warnings(const char* request, const TInstructionSet*& chosen)
{
  std::FILE* f = std::tmpfile();
  chosen = &ChooseInstructionSet(request, f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  return text;
}

TEST(KernelChoice, TheTableEndsWithTheScalarReferenceAndNamesEachSetOnce)
{
  const auto sets = InstructionSets();
  ASSERT_FALSE(sets.empty());
  const TInstructionSet& scalar = *sets.back();
  EXPECT_STREQ(scalar.Name, "scalar");
  EXPECT_TRUE(scalar.Supported());
  EXPECT_EQ(scalar.Blit, &scalar::kBlit);
  EXPECT_EQ(scalar.Render, &scalar::kRender);
  EXPECT_EQ(scalar.Filter, &scalar::kFilter);
  std::set<std::string> names;
  for (const TInstructionSet* set : sets) EXPECT_TRUE(names.insert(set->Name).second) << set->Name;
}

TEST(KernelChoice, RequestGivesTheSetOrTheBestWithOneLine)
{
  for (const TInstructionSet* set : InstructionSets()) {
    SCOPED_TRACE(set->Name);
    const TInstructionSet* chosen;
    const std::string warnings = Warnings(set->Name, chosen);
    if (set->Supported()) {
      EXPECT_EQ(chosen, set);
      EXPECT_EQ(warnings, "");
    } else {
      EXPECT_EQ(chosen, &Best());
      EXPECT_EQ(warnings, std::string("orbits: this processor cannot run the ") + set->Name + " kernels; using " +
                              Best().Name + "\n");
    }
  }
  for (const char* quiet : {static_cast<const char*>(nullptr), ""}) {
    const TInstructionSet* chosen;
    EXPECT_EQ(Warnings(quiet, chosen), "");
    EXPECT_EQ(chosen, &Best());
  }
  for (const char* unknown : {"SCALAR", "mmx", " sse2"}) {
    SCOPED_TRACE(unknown);
    const TInstructionSet* chosen;
    const std::string warnings = Warnings(unknown, chosen);
    EXPECT_EQ(chosen, &Best());
    // One line that names the request, every set of the build and the one used.
    const std::string head = std::string("orbits: \"") + unknown + "\" is not a kernel set (";
    const std::string tail = std::string("); using ") + Best().Name + "\n";
    ASSERT_GE(warnings.size(), head.size() + tail.size()) << warnings;
    EXPECT_EQ(warnings.substr(0, head.size()), head);
    EXPECT_EQ(warnings.substr(warnings.size() - tail.size()), tail);
    const std::string list = warnings.substr(head.size(), warnings.size() - head.size() - tail.size());
    for (const TInstructionSet* set : InstructionSets())
      EXPECT_NE((", " + list + ",").find(std::string(" ") + set->Name + ","), std::string::npos) << list;
  }
}

TEST(KernelChoice, SupportedSetsStartWithScalarAndIncludeTheBest)
{
  const auto sets = SupportedInstructionSets();
  ASSERT_FALSE(sets.empty());
  EXPECT_STREQ(sets.front()->Name, "scalar");
  EXPECT_EQ(sets.back(), &Best());
}

bool Yes() { return true; }
bool No() { return false; }

// A set without an entry of its own runs that of the next set in the table
// that the processor supports and has one.
TEST(KernelChoice, AMissingEntryFallsBackToTheNextSupportedSetThatHasOne)
{
  const TBlitKernels wideBlit{}, narrowBlit{};
  const TRenderKernel lackingRender{}, narrowRender{};
  const TFilterKernel lackingFilter{};
  const TInstructionSet wide{"wide", Yes, &wideBlit, nullptr, nullptr};
  const TInstructionSet lacking{"lacking", No, nullptr, &lackingRender, &lackingFilter};
  const TInstructionSet narrow{"narrow", Yes, &narrowBlit, &narrowRender, nullptr};
  const TInstructionSet* const sets[] = {&wide, &lacking, &narrow, InstructionSets().back()};
  const TInstructionSet& scalar = *InstructionSets().back();
  const struct {
    const TInstructionSet* Set;
    const TInstructionSet *Blit, *Render, *Filter;
  } cases[] = {
      {&wide, &wide, &narrow, &scalar},
      {&lacking, &narrow, &lacking, &lacking},
      {&narrow, &narrow, &narrow, &scalar},
      {&scalar, &scalar, &scalar, &scalar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Set->Name);
    EXPECT_STREQ(EntrySet(sets, *c.Set, &TInstructionSet::Blit).Name, c.Blit->Name);
    EXPECT_STREQ(EntrySet(sets, *c.Set, &TInstructionSet::Render).Name, c.Render->Name);
    EXPECT_STREQ(EntrySet(sets, *c.Set, &TInstructionSet::Filter).Name, c.Filter->Name);
  }
}

// Runs the probe with exactly the given switch settings ("NAME=value ...").
test_support::TProgramRun RunProbe(const std::string& settings)
{
  // The probe inherits the switches; the test's own are put back after it.
  struct TSwitch {
    const char* Name;
    const char* Value;
    std::string Saved;
    bool WasSet;
  } switches[] = {{"ORBITS_KERNELS", nullptr, {}, false}, {"ORBITS_BLIT", nullptr, {}, false}};
  std::istringstream words(settings);
  std::vector<std::string> given{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  for (TSwitch& s : switches) {
    const char* now = std::getenv(s.Name);
    s.WasSet = now != nullptr;
    if (now) s.Saved = now;
    for (const std::string& word : given)
      if (word.rfind(std::string(s.Name) + "=", 0) == 0) s.Value = word.c_str() + std::strlen(s.Name) + 1;
    test_support::SetEnvironment(s.Name, s.Value);
  }
  const test_support::TProgramRun run = test_support::RunProgram(KERNEL_PROBE);
  EXPECT_EQ(run.Status, 0) << settings << " " << run.Err;
  for (const TSwitch& s : switches) test_support::SetEnvironment(s.Name, s.WasSet ? s.Saved.c_str() : nullptr);
  return run;
}

// "set blit render filter": the set and the set each family's entry comes from.
std::string Families(const TInstructionSet& set)
{
  const auto sets = InstructionSets();
  return std::string(set.Name) + " " + EntrySet(sets, set, &TInstructionSet::Blit).Name + " " +
         EntrySet(sets, set, &TInstructionSet::Render).Name + " " + EntrySet(sets, set, &TInstructionSet::Filter).Name +
         "\n";
}

int Lines(const std::string& text)
{
  // Counts newlines, so a last line without one is not counted.
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(KernelChoice, EveryFamilyFollowsTheSwitchInAChildProcess)
{
  EXPECT_EQ(RunProbe("ORBITS_KERNELS=scalar").Out, "scalar scalar scalar scalar\n");
  EXPECT_EQ(RunProbe("ORBITS_BLIT=scalar").Out, "scalar scalar scalar scalar\n");
  // The new name wins over the old one.
  EXPECT_EQ(RunProbe("ORBITS_KERNELS=scalar ORBITS_BLIT=" + std::string(Best().Name)).Out,
            "scalar scalar scalar scalar\n");

  const test_support::TProgramRun unset = RunProbe("");
  EXPECT_EQ(unset.Out, Families(Best()));
  EXPECT_EQ(unset.Err, "");

  for (const TInstructionSet* request : InstructionSets()) {
    SCOPED_TRACE(request->Name);
    const TInstructionSet& set = ChooseInstructionSet(request->Name, nullptr);
    const test_support::TProgramRun probe = RunProbe(std::string("ORBITS_KERNELS=") + request->Name);
    EXPECT_EQ(probe.Out, Families(set));
    EXPECT_EQ(Lines(probe.Err), &set == request ? 0 : 1) << probe.Err;
    // A set with all three entries runs them all.
    if (set.Blit && set.Render && set.Filter) {
      const std::string name = set.Name;
      EXPECT_EQ(probe.Out, name + " " + name + " " + name + " " + name + "\n");
    }
  }
  const test_support::TProgramRun bogus = RunProbe("ORBITS_KERNELS=bogus");
  EXPECT_EQ(bogus.Out, Families(Best()));
  EXPECT_EQ(Lines(bogus.Err), 1) << bogus.Err;
}

}  // namespace
