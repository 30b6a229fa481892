// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer {

// The file to load at start: the first argument after the program's name that is not one of
// Qt's own options (with its value, where it takes one). Qt never sees the command line, so
// those options are passed over, not obeyed.
std::optional<std::string> FileToOpen(const std::vector<std::string>& arguments);

}  // namespace viewer
