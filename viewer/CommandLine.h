// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// What the command line asks of the window program.
enum class StartRequest { Window, Help, Version };

// --help (-h) and --version (-V) anywhere before "--" are answered without a window, as
// orvalis-tags answers them; otherwise the window opens, with the file to load, if any.
StartRequest RequestOf(const std::vector<std::string>& arguments);

// The file to load at start: the first argument after the program's name that is not one of
// Qt's own options (with its value, where it takes one), or the argument after "--", which
// is taken as a file whatever it looks like. Qt never sees the command line, so its
// options are passed over, not obeyed.
std::optional<std::string> FileToOpen(const std::vector<std::string>& arguments);

// The texts of --help and --version, each ending in a newline.
std::string_view UsageText();
std::string VersionText();

}  // namespace viewer
