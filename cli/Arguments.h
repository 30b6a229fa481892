#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

enum class Command { List, Json, Export, Help, Version };

struct Arguments {
  Command Mode = Command::List;
  bool WithData = false;          // --data, only with --json
  std::size_t ExportIndex = 0;    // a number too large for size_t is kept as its largest value
  std::string OutputPath;         // --output, only with --export
  std::vector<std::string> Files; // one for --export, at least one to list
};

struct UsageError {
  std::string Message;  // empty when no argument was given at all
};

// Parses the arguments after the program name. --help and --version win wherever they
// stand before "--"; "--" makes every later argument a file.
std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string> args);

// The synopsis shown with a usage error.
std::string UsageText();

// The full text of --help.
std::string HelpText();

}  // namespace cli
