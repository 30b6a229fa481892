#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "CodePageChoice.h"
#include "RecordChoice.h"

namespace cli {

enum class Command { List, Json, Inspect, InspectJson, Export, Help, Version, CodePages };

struct Arguments {
  Command Mode = Command::List;
  bool WithData = false;           // --data, only with --json
  bool Wide = false;               // --wide: table and tree lines whole on a terminal too
  tagread::CodePageChoice CodePage;  // --charset: for the texts stored byte for byte
  RecordChoice Export = std::size_t{0};
  std::string OutputPath;          // --output, only with --export; "-" is stdout
  std::vector<std::string> Files;  // one for --export, at least one to list
};

struct UsageError {
  std::string Message;  // empty when no argument was given at all
};

// Parses the arguments after the program name with getopt_long, so long options may be
// abbreviated and take "=value", and options and files may come in any order. --help,
// --version and --charset list win over every other option and error; "--" makes every
// later argument a file.
std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string> args);

// The synopsis shown with a usage error.
std::string UsageText();

// The full text of --help; its first word is "Usage:".
std::string HelpText();

}  // namespace cli
