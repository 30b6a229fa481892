// SPDX-License-Identifier: MIT
#include "TargetLine.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace bench {
namespace {

// Turns measured figures into printed lines that set one against another as a ratio. PrintTarget
// also judges the ratio against a limit and returns the verdict, while PrintRatio only shows it.
// Both take their wording from Described, which leaves out a spread of 0.
std::string Described(const Figure& figure) {
  std::string text = figure.Name + " " + FormatSeconds(figure.Seconds);
  if (figure.Spread > 0) {
    char spread[48];
    std::snprintf(spread, sizeof spread, " (cv %.1f%%%s)", figure.Spread * 100, figure.Spread > kNoisySpread ? ", noisy" : "");
    text += spread;
  }
  return text;
}

}  // namespace

// The sample standard deviation over the mean: runs of 1, 2 and 3 have mean 2 and deviation 1, so
// 0.5. A single run has no deviation and gives 0.
double Spread(const std::vector<double>& runs) {
  if (runs.size() < 2) return 0;
  const double mean = std::accumulate(runs.begin(), runs.end(), 0.0) / static_cast<double>(runs.size());
  double squares = 0;
  for (const double run : runs) squares += (run - mean) * (run - mean);
  return mean > 0 ? std::sqrt(squares / static_cast<double>(runs.size() - 1)) / mean : 0;
}

std::string FormatSeconds(double seconds) {
  char text[32];
  if (seconds >= 1)
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  return text;
}

bool PrintTarget(std::string_view fixture, const Figure& figure, const Figure& floor, double target) {
  // A benchmark that never reported has 0 seconds. It counts as a missed target, and the division
  // below is never by zero.
  if (figure.Seconds <= 0 || floor.Seconds <= 0) {
    std::printf("%.*s: %s against %s not measured\n", static_cast<int>(fixture.size()), fixture.data(),
                figure.Name.c_str(), floor.Name.c_str());
    return false;
  }
  const double ratio = figure.Seconds / floor.Seconds;
  // Compares the unrounded ratio: 2.004 against 2.0 prints as 2.00 and is still MISSED.
  const bool met = ratio <= target;
  std::printf("%.*s: %s, %s, ratio %.2f (target <= %.2f) %s\n", static_cast<int>(fixture.size()), fixture.data(),
              Described(figure).c_str(), Described(floor).c_str(), ratio, target, met ? "OK" : "MISSED");
  std::fflush(stdout);
  return met;
}

void PrintRatio(std::string_view fixture, const Figure& figure, const Figure& floor) {
  if (figure.Seconds <= 0 || floor.Seconds <= 0) return;
  std::printf("%.*s: %s, %s, ratio %.2f\n", static_cast<int>(fixture.size()), fixture.data(),
              Described(figure).c_str(), Described(floor).c_str(), figure.Seconds / floor.Seconds);
  std::fflush(stdout);
}

}  // namespace bench
