// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One measured time: its name as printed, the time per run, and the spread of the runs
// (coefficient of variation, 0 when unknown).
struct Figure {
  std::string Name;
  double Seconds = 0;
  double Spread = 0;
};

// The coefficient of variation of runs, 0 for fewer than two or a mean of 0.
double Spread(const std::vector<double>& runs);

// A spread above this marks a figure as noisy in the printed line.
inline constexpr double kNoisySpread = 0.05;

// "12.3 ms", "45.6 us", "1.23 s".
std::string FormatSeconds(double seconds);

// Prints "B: ReadTags 12.3 ms, record floor 8.1 ms, ratio 1.52 (target <= 2.00) OK" with the
// spread of each figure, and returns whether the ratio met the target.
bool PrintTarget(std::string_view fixture, const Figure& figure, const Figure& floor, double target);

// Prints the same line without a target, for a figure shown beside another floor.
void PrintRatio(std::string_view fixture, const Figure& figure, const Figure& floor);

}  // namespace bench
