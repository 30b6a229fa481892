// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "TargetLine.h"

namespace bench {

// What a finished child cost: its CPU time (user and system, all its threads), the time it
// took on the clock, and its peak resident memory.
struct ProcessCost {
  double CpuSeconds = 0;
  double WallSeconds = 0;
  long PeakKiB = 0;
};

// Runs the command with stdout sent to outputPath; a child that fails raises
// std::runtime_error, as it voids the figure.
ProcessCost RunProcess(const std::vector<std::string>& command, const std::string& outputPath = "/dev/null");

// Runs the commands at once, the i-th with stdout sent to outputPaths[i], and returns the
// time on the clock until the last has ended; a child that fails raises std::runtime_error.
double RunTogetherSeconds(const std::vector<std::vector<std::string>>& commands, const std::vector<std::string>& outputPaths);

// The peak resident memory of the command, in KiB, run by a fresh small process (GNU
// time): a child forked from this process would count this process's memory as its own
// until it starts the program. Raises std::runtime_error when the command fails.
long FreshPeakKiB(const std::vector<std::string>& command, const std::string& scratchFolder,
                  const std::string& outputPath = "/dev/null");

// Runs the program with its output sent to outputPath and returns its CPU time (user and
// system, from wait4); a child that fails raises std::runtime_error, as it voids the figure.
double TimeProcess(const std::vector<std::string>& command, const char* outputPath = "/dev/null");

// The best of the runs, with the spread of all of them.
Figure Summarise(const char* name, const std::vector<double>& runs);

}  // namespace bench
