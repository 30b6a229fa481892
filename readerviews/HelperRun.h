// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace readerviews {

struct HelperOutcome {
  std::string Report;  // the helper's JSON object
  std::string Error;   // empty when the helper ran and ended with status 0
};

// The helper's path beside the running executable: /proc/self/exe's folder, never PATH.
std::string HelperBesideThisProgram();

// Runs the helper on one file with a fixed argument vector, no shell, and waits for it.
HelperOutcome RunHelper(const std::string& helper, const std::string& path);

}  // namespace readerviews
