#pragma once

#include <string>
#include <vector>

#include "TargetLine.h"

namespace bench {

// Runs the program with its output sent to outputPath and returns its CPU time (user and
// system, from wait4); a child that fails raises std::runtime_error, as it voids the figure.
double TimeProcess(const std::vector<std::string>& command, const char* outputPath = "/dev/null");

// The best of the runs, with the spread of all of them.
Figure Summarise(const char* name, const std::vector<double>& runs);

}  // namespace bench
