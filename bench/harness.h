// What every benchmark program shares: its failure, the runs it times and
// checks, the check of every picture against the scalar reference, the
// console reporter that keeps one figure of each benchmark (the median over
// its repetitions, or its single run) for the program's ratio tables, and
// main's order (check, register, run, print the tables).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The program's name, for its messages; Main sets it.
inline const char*& ProgramName()
{
  static const char* name = "bench";
  return name;
}

// A wrong picture or set-up ends the program with a message and exit status 1.
[[noreturn]] inline void Fail(const std::string& message)
{
  std::fprintf(stderr, "%s: %s\n", ProgramName(), message.c_str());
  std::exit(1);
}

// One way of doing a benchmark's work: Draw does the timed work (and may be
// repeated), Result reads back what it drew.
template <class Picture>
struct TRun {
  virtual ~TRun() = default;
  virtual void Draw() = 0;
  virtual Picture Result() = 0;
};

// A benchmark: "<operation>/<size>/<path>", and how to make its run. The
// path "scalar" of a group is the reference of the others.
template <class Picture>
struct TEntry {
  std::string Name;
  std::function<std::unique_ptr<TRun<Picture>>()> Make;
};

// The part of a name up to its last '/': operation and size.
inline std::string Group(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }
// The part after it: the path.
inline std::string Path(const std::string& name) { return name.substr(name.rfind('/') + 1); }

template <class Picture>
Picture Drawn(const TEntry<Picture>& e)
{
  const std::unique_ptr<TRun<Picture>> run = e.Make();
  run->Draw();
  return run->Result();
}

// Every picture before any timing: each entry accepted by `checked` is drawn
// once and handed to judge(entry, picture, scalar picture of its group),
// which calls Fail when the picture is wrong. An entry without a scalar
// reference in its group fails.
template <class Entry, class Checked, class Judge>
void CheckEveryPicture(const std::vector<Entry>& entries, Checked checked, Judge judge)
{
  using Picture = decltype(Drawn(entries.front()));
  std::map<std::string, Picture> reference;
  for (const Entry& e : entries) {
    if (!checked(e)) continue;
    const std::string group = Group(e.Name);
    auto want = reference.find(group);
    if (want == reference.end()) {
      const auto scalar =
          std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.Name == group + "scalar"; });
      if (scalar == entries.end()) Fail("no scalar reference for " + e.Name);
      want = reference.emplace(group, Drawn(*scalar)).first;
    }
    judge(e, Drawn(e), want->second);
  }
}

// The timed loop of an entry.
template <class Entry>
void Time(benchmark::State& state, const Entry* e)
{
  const auto run = e->Make();
  for (auto _ : state) {
    run->Draw();
    benchmark::ClobberMemory();
  }
}

class TFigureReporter : public benchmark::ConsoleReporter {
 public:
  // The figure kept of a run.
  using TFigure = double (*)(const Run&);

  // Plain text, so that the output can be kept as it is.
  explicit TFigureReporter(TFigure figure) : ConsoleReporter(OO_Tabular), figure_(figure) {}

  // Keeps the figure of every repetition, and prints the aggregates (or a
  // single run) only. The medians are taken here, from every repetition,
  // whatever aggregates the library formed.
  void ReportRuns(const std::vector<Run>& runs) override
  {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        const std::string& args = run.run_name.args;
        figures_[run.run_name.function_name + (args.empty() ? "" : "/" + args)].push_back(figure_(run));
        if (run.repetitions > 1) continue;
      }
      shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // The median of the benchmark's repetitions; 0 when it did not run.
  double Figure(const std::string& name) const
  {
    auto it = figures_.find(name);
    if (it == figures_.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  // The largest figure of the benchmarks whose names start with prefix.
  double Largest(const std::string& prefix) const
  {
    double largest = 0;
    for (const auto& entry : figures_)
      if (entry.first.starts_with(prefix)) largest = std::max(largest, Figure(entry.first));
    return largest;
  }

  // The smallest non-zero figure of the benchmarks whose names start with
  // prefix; 0 when there is none.
  double Smallest(const std::string& prefix) const
  {
    double smallest = 0;
    for (const auto& entry : figures_) {
      const double figure = Figure(entry.first);
      if (entry.first.starts_with(prefix) && figure > 0 && (smallest == 0 || figure < smallest)) smallest = figure;
    }
    return smallest;
  }

 private:
  TFigure figure_;
  std::map<std::string, std::vector<double>> figures_;
};

// Wall and processor time per iteration in microseconds, and a run's "Mpix/s"
// counter (0 without one).
inline double WallMicros(const benchmark::BenchmarkReporter::Run& run)
{
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
}
inline double CpuMicros(const benchmark::BenchmarkReporter::Run& run)
{
  return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
}
inline double Mpixels(const benchmark::BenchmarkReporter::Run& run)
{
  auto it = run.counters.find("Mpix/s");
  return it == run.counters.end() ? 0.0 : it->second.value;
}

// main of a benchmark program: set-up (which checks every picture and
// registers the benchmarks) before anything is timed, the run, then
// print(reporter) with the program's tables.
template <class SetUp, class Print>
int Main(int argc, char** argv, const char* program, TFigureReporter::TFigure figure, SetUp setUp, Print print)
{
  ProgramName() = program;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setUp();
  TFigureReporter reporter(figure);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
