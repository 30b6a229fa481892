// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace bench {

// What a benchmark of orvalis-tags over a corpus is told: the program, how many files, how
// many runs.
struct CliOptions {
  std::string Cli;
  std::size_t Files = 0;
  int Runs = 0;
};

// --cli PATH [--files N] [--runs N], over the defaults; usage is the refusal's text.
inline CliOptions ParseCliOptions(int argc, char** argv, CliOptions options, const std::string& usage) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--cli")
      options.Cli = value;
    else if (name == "--files")
      options.Files = std::stoul(value);
    else if (name == "--runs")
      options.Runs = std::stoi(value);
    else
      throw std::invalid_argument("unknown option " + name);
  }
  if (options.Cli.empty() || options.Files == 0 || options.Runs < 1) throw std::invalid_argument(usage);
  return options;
}

}  // namespace bench
