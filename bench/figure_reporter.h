// The console reporter of every benchmark program: it prints Google
// Benchmark's plain table and keeps one figure of each benchmark, the median
// over its repetitions (or its single run), for the program's ratio tables.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class TFigureReporter : public benchmark::ConsoleReporter {
 public:
  // The figure kept of a run.
  using TFigure = double (*)(const Run&);

  // Plain text, so that the output can be kept as it is.
  explicit TFigureReporter(TFigure figure) : ConsoleReporter(OO_Tabular), figure_(figure) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median) figures_[run.run_name.function_name] = figure_(run);
    }
  }

  // The benchmark's figure; 0 when it did not run.
  double Figure(const std::string& name) const
  {
    auto it = figures_.find(name);
    return it == figures_.end() ? 0.0 : it->second;
  }

  // The largest figure of the benchmarks whose names start with prefix.
  double Largest(const std::string& prefix) const
  {
    double largest = 0;
    for (const auto& [name, figure] : figures_)
      if (name.starts_with(prefix)) largest = std::max(largest, figure);
    return largest;
  }

  // The smallest non-zero figure of the benchmarks whose names start with
  // prefix; 0 when there is none.
  double Smallest(const std::string& prefix) const
  {
    double smallest = 0;
    for (const auto& [name, figure] : figures_)
      if (name.starts_with(prefix) && figure > 0 && (smallest == 0 || figure < smallest)) smallest = figure;
    return smallest;
  }

 private:
  TFigure figure_;
  std::map<std::string, double> figures_;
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

}  // namespace bench
