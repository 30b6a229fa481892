#include "Arguments.h"

#include <limits>
#include <optional>
#include <utility>

namespace cli {
namespace {

constexpr std::string_view kSynopsis =
    "usage: orvalis-tags [--json [--data]] FILE...\n"
    "       orvalis-tags --export INDEX --output OUT FILE\n"
    "       orvalis-tags --help | --version\n";

constexpr std::string_view kMoreHelp = "Try 'orvalis-tags --help' for more.\n";

constexpr std::string_view kHelpBody =
    "\n"
    "Lists the ID3v1 fields and ID3v2 frames of MP3 files, or exports one frame's body.\n"
    "\n"
    "  (no option)        for each FILE, its path, then a table of TagName, TagID, Size,\n"
    "                     Encoding and Attribute. Control characters are shown escaped:\n"
    "                     C0 and DEL as \\xNN (\\x1b), C1 as \\u00NN (\\u0085); a byte of\n"
    "                     a path that is not UTF-8 as \\xNN. Other text, backslashes\n"
    "                     included, is shown as it is; --json gives the exact texts.\n"
    "  --json             one JSON object per FILE and line:\n"
    "                     {\"path\":...,\"status\":...,\"records\":[{\"TagName\":...,\n"
    "                     \"TagID\":...,\"Size\":...,\"Encoding\":...,\"Attribute\":...}]}\n"
    "                     All record fields are strings; ID3v1 fields have \"\" for TagID,\n"
    "                     Size and Encoding. Bytes of a path that are not UTF-8 become\n"
    "                     U+FFFD.\n"
    "  --data             with --json: each record's body as \"Data\", in base64\n"
    "  --export INDEX     write the body of record INDEX (0-based, in listing order) of\n"
    "  --output OUT       FILE to OUT, as the window's Output command does: a text frame\n"
    "                     without its encoding byte; a binary frame whole, or, when OUT\n"
    "                     ends in .jpg (any case), without its leading fields (for a\n"
    "                     picture frame those before the image, for others 14 bytes).\n"
    "                     OUT is replaced atomically and written as given; no suffix\n"
    "                     is added. ID3v1 fields cannot be exported.\n"
    "  --                 every later argument is a FILE\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "A FILE whose tags cannot be read (status -1 to -4) is reported on stderr, as in\n"
    "\"タグの読み込み時にエラーが発生しました(-1)。\"; what was read is still listed.\n"
    "\n"
    "Exit status: 0 when every FILE was read with status 0; 1 when any was not, or an\n"
    "export was refused or failed; 2 for a usage error.\n";

struct Option {
  std::string_view Name;
  std::optional<std::string_view> InlineValue;  // from --name=value
};

Option SplitOption(std::string_view arg) {
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Digits only; a value beyond size_t is kept as the largest one, which no file reaches.
std::optional<std::size_t> ParseIndex(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::size_t digit = static_cast<std::size_t>(c - '0');
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

UsageError Error(std::string message) { return UsageError{std::move(message)}; }

}  // namespace

std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string> args) {
  if (args.empty()) return UsageError{};

  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "--version") {
      Arguments only;
      only.Mode = arg == "--help" ? Command::Help : Command::Version;
      return only;
    }
  }

  Arguments parsed;
  bool json = false;
  std::optional<std::size_t> exportIndex;
  std::optional<std::string> outputPath;
  bool filesOnly = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (filesOnly || arg.size() < 2 || arg[0] != '-') {
      parsed.Files.push_back(arg);  // "-" alone is a file name too
      continue;
    }
    if (arg == "--") {
      filesOnly = true;
      continue;
    }
    const Option option = SplitOption(arg);
    if (option.Name == "--json" || option.Name == "--data") {
      if (option.InlineValue) return Error("option " + std::string(option.Name) + " takes no value");
      (option.Name == "--json" ? json : parsed.WithData) = true;
      continue;
    }
    if (option.Name == "--export" || option.Name == "--output") {
      std::string value;
      if (option.InlineValue) {
        value = std::string(*option.InlineValue);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return Error("option " + std::string(option.Name) + " needs a value");
      }
      if (option.Name == "--export") {
        if (exportIndex) return Error("option --export given twice");
        exportIndex = ParseIndex(value);
        if (!exportIndex) return Error("--export needs a record index (0, 1, 2, ...), not '" + value + "'");
      } else {
        if (outputPath) return Error("option --output given twice");
        if (value.empty()) return Error("--output needs a file name");
        outputPath = std::move(value);
      }
      continue;
    }
    return Error("unknown option '" + arg + "'");
  }

  if (exportIndex || outputPath) {
    if (!exportIndex) return Error("--output needs --export INDEX");
    if (!outputPath) return Error("--export needs --output OUT");
    if (json || parsed.WithData) return Error("--export cannot be combined with --json or --data");
    if (parsed.Files.size() != 1) return Error("--export takes exactly one FILE");
    parsed.Mode = Command::Export;
    parsed.ExportIndex = *exportIndex;
    parsed.OutputPath = std::move(*outputPath);
    return parsed;
  }
  if (parsed.WithData && !json) return Error("--data needs --json");
  if (parsed.Files.empty()) return Error("no FILE given");
  parsed.Mode = json ? Command::Json : Command::List;
  return parsed;
}

std::string UsageText() { return std::string(kSynopsis).append(kMoreHelp); }

std::string HelpText() { return std::string(kSynopsis).append(kHelpBody); }

}  // namespace cli
