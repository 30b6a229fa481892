// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "CodePageChoice.h"
#include "RecordChoice.h"

namespace cli {

enum class Command { List, Json, Inspect, InspectJson, Check, CheckJson, Diff, Players, PlayersJson, Export, Help, Version,
  CodePages };

struct Arguments {
  Command Mode = Command::List;
  bool WithData = false;           // --data, only with --json
  bool Wide = false;               // --wide: table and tree lines whole on a terminal too
  bool AllNodes = false;           // --all, only with --inspect: no siblings folded
  tagread::CodePageChoice CodePage;  // --charset: for the texts stored byte for byte
  bool GuessByFolder = false;      // --charset auto-folder: one guess for each folder's files
  RecordChoice Export = std::size_t{0};
  std::string OutputPath;          // --output, only with --export; "-" is stdout
  std::vector<std::string> Files;  // one for --export, two for --diff; to list, at least one or a --files-from
  bool Recursive = false;          // -r: a FILE that is a folder is walked
  bool FollowLinks = false;        // -L, only with -r: links to folders are walked too
  bool AllFiles = false;           // --all-files, only with -r: every regular file, not only *.mp3
  std::optional<std::string> FilesFrom;  // --files-from: more FILEs, read from it; "-" is stdin
  bool NulSeparated = false;       // --null, only with --files-from: its paths end in NUL, not newline
  std::size_t Jobs = 0;            // -j: files read at once; 0 for the default (DefaultListingJobs, else one per core)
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
