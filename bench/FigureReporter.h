// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "TargetLine.h"

namespace bench {

// Keeps the median CPU time and the spread of each benchmark while the console shows them.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  FigureReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      Figure& figure = Figures[run.run_name.function_name];
      figure.Name = run.run_name.function_name;
      const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Iteration && figure.Seconds == 0)
        figure.Seconds = seconds;  // without repetitions there is no median
      else if (run.aggregate_name == "median")
        figure.Seconds = seconds;
      else if (run.aggregate_name == "cv")
        figure.Spread = run.cpu_accumulated_time;  // a ratio: no time unit applies
    }
  }

  Figure Get(const std::string& name, const char* shownAs) const {
    const auto found = Figures.find(name);
    Figure figure = found == Figures.end() ? Figure{} : found->second;
    figure.Name = shownAs;
    return figure;
  }

 private:
  std::map<std::string, Figure> Figures;
};

}  // namespace bench
