// SPDX-License-Identifier: MIT
#include "Arguments.h"

#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "AsciiCase.h"
#include "CodePageName.h"

namespace cli {
namespace {

// Turns the command line into an Arguments or a UsageError. One table of option rows feeds the
// long and short option lists that getopt_long reads, the option part of the help and the names in
// error messages. ParseArguments runs getopt_long over copies of the arguments and hands each
// recognised option to an OptionParse, which stores it and judges its own value; once the input is
// used up, Finish checks the options against each other and settles the Mode. getopt_long keeps
// its state in globals, so one parse has to end before another starts.
constexpr std::string_view kProgram = "orvalis-tags";
// Not a code page choice of its own: ApplyCharset catches this name, in any case, before the
// general lookup and turns it into the automatic choice plus GuessByFolder.
constexpr std::string_view kFolderGuessName = "auto-folder";

// Shared by UsageText and HelpText. Nothing derives it from kOptions, so a new option has to be
// written in here by hand, with its line breaks.
constexpr std::string_view kSynopsis =
    "Usage: orvalis-tags [--wide] [--charset NAME|auto] [-j N]\n"
    "           [-r [-L] [--all-files]] [--files-from LIST [--null]] FILE...\n"
    "       orvalis-tags --json [--data] [--charset NAME|auto] [-j N]\n"
    "           [-r [-L] [--all-files]] [--files-from LIST [--null]] FILE...\n"
    "       orvalis-tags --inspect [--json | --wide] [--all] [--charset NAME|auto]\n"
    "           FILE...\n"
    "       orvalis-tags --check [--json] [-j N] [-r [-L] [--all-files]]\n"
    "           [--files-from LIST [--null]] FILE...\n"
    "       orvalis-tags --diff FILE1 FILE2\n"
    "       orvalis-tags --players [--json] [--charset NAME|auto] [-j N] FILE...\n"
    "       orvalis-tags --export INDEX|ID[:N] --output OUT|- FILE\n"
    "       orvalis-tags --help | --version | --charset list\n";

constexpr std::string_view kMoreHelp = "Try 'orvalis-tags --help' for more.\n";

// Printed as it stands: just the Help texts of kOptions go through AppendWrapped, so the lines
// here are broken by hand.
constexpr std::string_view kHelpIntro =
    "\n"
    "Lists the ID3v1 fields and ID3v2 frames of MP3 files, or exports the body of\n"
    "one frame.\n"
    "\n"
    "Without options it prints, for each FILE, its path, then a table of TagName,\n"
    "TagID, Size, Encoding and Attribute. Control characters are shown escaped: C0\n"
    "and DEL as \\xNN (\\x1b), C1 as \\u00NN (\\u0085); a byte of a path that is not\n"
    "UTF-8 as \\xNN. Other text, backslashes included, is shown as it is; --json\n"
    "gives the exact texts. On a terminal each line is cut to its width, the cut\n"
    "marked by \xe2\x80\xa6; piped, the lines are whole.\n"
    "\n"
    "The files are listed in the order given, each folder's in the order of their\n"
    "names (byte by byte), a LIST's paths after the FILEs. Files are read N at a\n"
    "time and listed in that order all the same; a file's JSON line or table that\n"
    "fits 64 KiB leaves in one write, so that runs appending to one file never tear\n"
    "a line.\n"
    "\n"
    "Long options may be abbreviated (--js) and take a value after '=' (--export=3).\n"
    "\n";

constexpr std::string_view kHelpEnd =
    "\n"
    "A FILE whose tags cannot be read (status -1 to -4) is reported on stderr with\n"
    "the cause and the window's message, as in \"orvalis-tags: a.mp3: No such file\n"
    "or directory (タグの読み込み時にエラーが発生しました(-1)。)\"; what was read\n"
    "is still listed.\n"
    "\n"
    "Exit status: 0 when every FILE was read with status 0; 1 when any was not, or\n"
    "an export was refused or failed; 2 for a usage error.\n";

// Every option, in the order --help shows them. A new option is a row here, a case in
// OptionParse::Apply and, when it carries a setting, a member of Arguments.
enum class OptionName {
  Json, Data, Wide, Charset, Inspect, All, Check, Diff, Players, Recursive, FollowLinks, AllFiles, FilesFrom, Null, Jobs,
  Export, Output, Help,
  Version
};

// One row is enough for getopt_long to accept an option, for --help to describe it and for errors
// to name it. Whether Value is empty decides more than the help: it makes the option take an
// argument or refuse one.
struct OptionRow {
  OptionName Name;
  const char* Long;        // a literal, as getopt_long keeps the pointer
  char Short;              // 0 when there is only the long form
  std::string_view Value;  // empty for an option without a value
  std::string_view Help;   // wrapped by --help
};

// The position of a row matters beyond the help: CodeOf derives the code of a long-only option
// from it, and ambiguous abbreviations are listed in this order. Codes are computed afresh from
// the table, so rows may be moved freely.
constexpr OptionRow kOptions[] = {
    {OptionName::Json, "json", 0, "",
     "one JSON object per FILE and line: {\"path\": ..., \"status\": ..., \"records\": "
     "[{\"TagName\": ..., \"TagID\": ..., \"Size\": ..., \"Encoding\": ..., \"Attribute\": ...}]}. "
     "All record fields are strings; ID3v1 fields have \"\" for TagID, Size and Encoding. "
     "A path that is not UTF-8 has U+FFFD for each such byte in \"path\", and its bytes in "
     "base64 as \"path_bytes\" after it, so that it can be opened again."},
    {OptionName::Data, "data", 0, "", "with --json: each record's body as \"Data\", in base64"},
    {OptionName::Wide, "wide", 0, "", "the table's and the tree's lines whole on a terminal too"},
    {OptionName::Charset, "charset", 0, "NAME",
     "the code page of the texts a tag stores byte for byte (ID3v1 fields, frames of "
     "encoding 0), which are otherwise read as ISO-8859-1: CP932 for Shift_JIS, CP1251, "
     "GB18030, UTF-8...; the usual aliases (Shift_JIS, SJIS, latin1, windows-1252, utf8...) in any case "
     "name them too. 'auto' guesses it for each file; 'auto-folder' makes one guess over all the files of "
     "a folder, for an album whose titles alone are too short to tell. For the listing and --inspect alike, a page "
     "other than ISO-8859-1 is named in a line after the path and as \"charset\" in --json, "
     "a guess as \"CP932 (guess)\". "
     "Binary frames stay byte for byte; --export writes the stored bytes whatever NAME is. "
     "'list' prints the names."},
    {OptionName::Inspect, "inspect", 0, "",
     "every byte of each FILE explained: its layout as an indented tree of offset, length, "
     "label and value (ID3v2 headers, frames and their fields, padding, audio, APEv2, Lyrics3, "
     "ID3v1, bytes of nothing), then its findings. With --json one object per FILE and line: "
     "{\"path\": ..., \"layout\": NODE, \"findings\": [{\"kind\", \"severity\", \"node_offset\", \"node\", "
     "\"text\"}]}, "
     "each NODE {\"kind\", \"label\", \"offset\", \"length\", \"value\", \"children\"}; "
     "with --charset, \"charset\" before \"layout\". Siblings past the first thousand in a row "
     "fold into one node of kind \"more\" (\"2,096,152 more values\") with their \"count\"; "
     "a finding repeated in them is one finding with its \"count\"."},
    {OptionName::All, "all", 0, "", "with --inspect: every node, none folded, each written as it is laid out"},
    {OptionName::Check, "check", 0, "",
     "the findings of every FILE, one line each as PATH:OFFSET: severity kind: text, then a "
     "summary: for each kind of finding, worst first, how many files and how many times, and "
     "the first few files. With --json one line per FILE, {\"path\": ..., \"findings\": "
     "[{\"kind\", \"severity\", \"node_offset\", \"text\"}]}, and a last line {\"summary\": "
     "{KIND: {\"files\", \"count\", \"severity\"}}}. Exit status 1 when any file has a fault "
     "or cannot be read."},
    {OptionName::Diff, "diff", 0, "",
     "the layouts of two FILEs compared frame by frame: frames only in one, frames whose "
     "fields differ (which fields, at which bytes), frames the same; then the audio compared "
     "by its frames and a hash of its bytes. Exit status 0 when the two are the same, 1 when "
     "they differ."},
    {OptionName::Players, "players", 0, "",
     "what the players' tag libraries show for each FILE (TagLib, FFmpeg, GStreamer, mutagen): "
     "title, artist, album, album artist, date, track, disc, genre, comment, composer, cover "
     "and duration, each with the node of the layout it came from, then where they disagree. "
     "With --json one object per FILE and line: {\"path\", \"readers\": [{\"reader\", "
     "\"version\", \"used_by\", \"status\", \"fields\": {NAME: {\"value\", \"sources\": "
     "[{\"tag\", \"frame\", \"node_offset\", \"node\"}], \"derived\"}}}], \"findings\"}."},
    {OptionName::Recursive, "recursive", 'r', "",
     "list the files in each FILE that is a folder, and in its folders: those named *.mp3 "
     "(any case)"},
    {OptionName::FollowLinks, "follow-links", 'L', "", "with -r: walk symbolic links to folders too"},
    {OptionName::AllFiles, "all-files", 0, "", "with -r: every regular file, whatever its name"},
    {OptionName::FilesFrom, "files-from", 0, "LIST",
     "list the paths in the file LIST too, one per line ('-' is stdin); empty lines are skipped"},
    {OptionName::Null, "null", 0, "", "with --files-from: each path in LIST ends in a NUL byte"},
    {OptionName::Jobs, "jobs", 'j', "N", "read N files at once (default: one per core; a listing takes one per 100 files, at least 4)"},
    {OptionName::Export, "export", 0, "WHAT",
     "write the body of one record of FILE to OUT. WHAT is the record's index (0-based, in "
     "listing order) or a frame ID: APIC is the first APIC frame, APIC:2 the second."},
    {OptionName::Output, "output", 0, "OUT",
     "where --export writes, as the window's Output command does: a text frame without its "
     "encoding byte; a binary frame whole, or, when OUT ends in .jpg (any case), without its "
     "leading fields (for a picture frame those before the image, for others 14 bytes). OUT "
     "is replaced atomically and written as given; no suffix is added. '-' writes the body "
     "whole to stdout (./- is a file of that name); a terminal is refused, as raw bytes "
     "could drive it. ID3v1 fields cannot be exported."},
    {OptionName::Help, "help", 'h', "", "this text"},
    {OptionName::Version, "version", 'V', "", "the program's version and licence"},
};

// Where the help texts start. The widest option heads do not fit before it and get a line of their
// own, see OptionHelp.
constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kMaxJobs = 1024;
constexpr int kFirstLongOnlyCode = 256;  // above every character getopt returns

// The value getopt_long returns for the row: its short letter, so that -r and --recursive arrive
// as the same code, or else 256 plus its index, as 256 for --json and 257 for --data. The row must
// be the element of kOptions itself, not a copy, since the index comes from its address.
int CodeOf(const OptionRow& row) {
  if (row.Short != 0) return row.Short;
  return kFirstLongOnlyCode + static_cast<int>(&row - kOptions);
}

// The inverse of CodeOf. Gives null for a code of no row, which includes 0: a row without a short
// letter has a code of 256 or more. DescribeRefusal relies on that to tell known options from
// unknown ones.
const OptionRow* RowOf(int code) {
  for (const OptionRow& row : kOptions)
    if (CodeOf(row) == code) return &row;
  return nullptr;
}

// Abbreviations that named one option before a later one shared their start ("--d" was
// --data before --diff, "--ch" --charset before --check): given as names of their own, which
// getopt_long matches exactly before it looks for abbreviations. --help does not show them.
struct KeptAbbreviation {
  const char* Long;
  OptionName Name;
};
// With "--ch" an entry of its own, it still means --charset although --check starts the same way.
// Longer starts such as "--cha" or "--da" fit one option and need no entry.
constexpr KeptAbbreviation kKeptAbbreviations[] = {
    {"c", OptionName::Charset}, {"ch", OptionName::Charset}, {"d", OptionName::Data}};

// Dereferences the search result unchecked, so every OptionName passed in must have its row in
// kOptions.
const OptionRow& RowNamed(OptionName name) {
  return *std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionRow& row) { return row.Name == name; });
}

// Builds the table getopt_long searches. The null flag pointer in each entry makes getopt_long
// return the entry's code instead of storing it somewhere.
std::vector<option> LongOptions() {
  std::vector<option> options;
  for (const OptionRow& row : kOptions)
    options.push_back({row.Long, row.Value.empty() ? no_argument : required_argument, nullptr, CodeOf(row)});
  for (const KeptAbbreviation& kept : kKeptAbbreviations) {
    const OptionRow& row = RowNamed(kept.Name);
    // The entry carries the code of the full option, so the parse loop cannot tell "--d" from
    // "--data" and messages name the full form.
    options.push_back({kept.Long, row.Value.empty() ? no_argument : required_argument, nullptr, CodeOf(row)});
  }
  // getopt_long is given no count and stops at an entry of zeros.
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// ':' first, so a missing value is told apart from an unknown option.
std::string ShortOptions() {
  // With the present table the result is ":rLj:hV"; the colon after j says that it takes a value.
  std::string options = ":";
  for (const OptionRow& row : kOptions) {
    if (row.Short == 0) continue;
    options += row.Short;
    if (!row.Value.empty()) options += ':';
  }
  return options;
}

std::string LongName(const OptionRow& row) { return std::string("--") + row.Long; }

// Appends text in lines of at most kHelpWidth columns, each after the first indented to
// kHelpColumn; a word longer than a line stands alone.
void AppendWrapped(std::string_view text, std::size_t column, std::string& out) {
  while (!text.empty()) {
    // Room on the current line: 79 - 24 = 55 characters when the text starts at the help column.
    // It is worked out anew for each line, because the first may start at another column.
    const std::size_t room = kHelpWidth - column;
    std::size_t cut = text.size();
    if (cut > room) {
      // The search may hit the space at index room itself, as that space is dropped: with room 55,
      // a space at index 55 leaves a full line of 55 characters.
      cut = text.rfind(' ', room);
      // No space within the room means that the first word is too long, so the line runs on to the
      // next space or to the end of the text.
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    out.append(text.substr(0, cut));
    // Drops the space at the cut too, which also guarantees progress when the cut is 0. After the
    // last piece the cut equals the size, and the min keeps remove_prefix from going past the end,
    // which would be undefined.
    text.remove_prefix(std::min(cut + 1, text.size()));
    // A break is added just when more text follows; the caller ends the last line.
    if (!text.empty()) out.append("\n").append(kHelpColumn, ' ');
    column = kHelpColumn;
  }
}

std::string OptionHelp() {
  std::string text = "Options:\n";
  for (const OptionRow& row : kOptions) {
    // "  -r, " is six characters wide, as is the blank for options without a short letter, so the
    // long names line up.
    std::string head = row.Short != 0 ? std::string("  -") + row.Short + ", " : std::string(6, ' ');
    head += LongName(row);
    if (!row.Value.empty()) head.append(" ").append(row.Value);
    text += head;
    // Keeps at least two spaces between head and text. "      --files-from LIST" has 23
    // characters, so its text starts on the next line, while "  -L, --follow-links" has 20 and is
    // padded with 4 spaces.
    if (head.size() + 1 >= kHelpColumn)
      text.append("\n").append(kHelpColumn, ' ');
    else
      text.append(kHelpColumn - head.size(), ' ');
    AppendWrapped(row.Help, kHelpColumn, text);
    text += '\n';
  }
  // getopt_long handles "--" by itself, so it has no row in kOptions and its help line is added
  // here.
  text += "      --                every later argument is a FILE\n";
  return text;
}

UsageError Error(std::string message) { return UsageError{std::move(message)}; }

// For "--abbreviation[=value]" that begins more than one option and names none whole, each
// of them as getopt lists them (" '--json' '--jobs'"), in the table's order.
std::optional<std::string> AmbiguousPossibilities(std::string_view argument) {
  if (!argument.starts_with("--")) return std::nullopt;
  // The prefix test above puts any '=' at index 2 or later, so the subtraction cannot wrap:
  // "--j=4" finds it at 3 and gives "j". Without a '=', npos - 2 is still far beyond the end, and
  // substr takes all the rest.
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string possibilities;
  std::size_t count = 0;
  for (const OptionRow& row : kOptions) {
    const std::string_view full = row.Long;
    if (full == name) return std::nullopt;
    if (!full.starts_with(name)) continue;
    possibilities += " '" + LongName(row) + "'";
    ++count;
  }
  // Two or more matches make it ambiguous, as "--al" does with --all and --all-files. With none,
  // the caller reports an unknown option.
  if (count < 2) return std::nullopt;
  return possibilities;
}

// What getopt_long reported for the argument it could not take.
UsageError DescribeRefusal(int code, int optionCode, std::string_view argument) {
  // The order of the tests carries the meaning. getopt_long leaves the code of a known option in
  // optopt when its value is missing (':') or unwanted ('?'), the letter of an unknown short
  // option, and 0 for a long name that is unknown or ambiguous. The argument's text is therefore
  // consulted in the last case alone.
  const OptionRow* row = RowOf(optionCode);
  if (code == ':' && row) return Error("option " + LongName(*row) + " needs a value");
  if (row) return Error("option " + LongName(*row) + " takes no value");
  if (optionCode != 0) return Error(std::string("unknown option '-") + static_cast<char>(optionCode) + "'");
  if (const std::optional<std::string> possibilities = AmbiguousPossibilities(argument))
    return Error("option '" + std::string(argument.substr(0, argument.find('='))) + "' is ambiguous; possibilities:" +
                 *possibilities);
  return Error("unknown option '" + std::string(argument) + "'");
}

// The options seen so far, checked against each other once all are in.
class OptionParse {
 public:
  // Stores one option and reports only what is wrong with that option by itself; conflicts wait
  // for Finish, so the order of options does not matter. Repeating a plain switch changes nothing,
  // a second -j replaces the first, and a second --files-from, --export, --output or --charset is
  // an error.
  std::optional<UsageError> Apply(OptionName name, std::string_view value) {
    switch (name) {
      case OptionName::Json:
        Json = true;
        break;
      case OptionName::Data:
        Parsed.WithData = true;
        break;
      case OptionName::Wide:
        Parsed.Wide = true;
        break;
      case OptionName::Charset:
        return ApplyCharset(value);
      case OptionName::Inspect:
        Inspect = true;
        break;
      case OptionName::Check:
        Check = true;
        break;
      case OptionName::Diff:
        Diff = true;
        break;
      case OptionName::All:
        Parsed.AllNodes = true;
        break;
      case OptionName::Players:
        Players = true;
        break;
      case OptionName::Recursive:
        Parsed.Recursive = true;
        break;
      case OptionName::FollowLinks:
        Parsed.FollowLinks = true;
        break;
      case OptionName::AllFiles:
        Parsed.AllFiles = true;
        break;
      case OptionName::FilesFrom:
        if (Parsed.FilesFrom) return Error("option --files-from given twice");
        if (value.empty()) return Error("--files-from needs a file name");
        // Copied, because value points into the argument copies that ParseArguments drops on
        // return.
        Parsed.FilesFrom = std::string(value);
        break;
      case OptionName::Null:
        Parsed.NulSeparated = true;
        break;
      case OptionName::Jobs: {
        std::size_t jobs = 0;
        // The whole value has to be digits: "4x" stops before the end, and "-1", "+4", an empty
        // value or a number too large for size_t fails. 0 is refused as well, since Jobs == 0
        // stands for "not given" in Arguments and in ManyFiles.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
        if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMaxJobs)
          return Error("-j needs a number of files from 1 to " + std::to_string(kMaxJobs) + ", not '" +
                       std::string(value) + "'");
        Parsed.Jobs = jobs;
        break;
      }
      case OptionName::Export:
        if (Export) return Error("option --export given twice");
        Export = ParseRecordChoice(value);
        if (!Export)
          return Error("--export needs a record index (0, 1, 2, ...) or a frame ID (APIC, APIC:2), not '" +
                       std::string(value) + "'");
        break;
      case OptionName::Output:
        if (Output) return Error("option --output given twice");
        if (value.empty()) return Error("--output needs a file name");
        Output = std::string(value);
        break;
      case OptionName::Help:
        // The first of --help, --version and --charset list decides, so "--help --version" shows
        // the help.
        if (!Only) Only = Command::Help;
        break;
      case OptionName::Version:
        if (!Only) Only = Command::Version;
        break;
    }
    return std::nullopt;
  }

  // Help, version and the list of code pages need nothing else, so they win over every error.
  std::variant<Arguments, UsageError> Finish(std::vector<std::string> files,
                                             std::optional<UsageError> firstError) && {
    if (Only) {
      // A fresh Arguments rather than Parsed, so that none of the other options given reaches the
      // caller; every member but Mode keeps its default.
      Arguments only;
      only.Mode = *Only;
      return only;
    }
    // An error in a single option goes before any conflict between options. From here on the order
    // of the checks decides which message a command line with several mistakes gets.
    if (firstError) return std::move(*firstError);
    Parsed.Files = std::move(files);
    // Either option alone enters this branch, so that the missing partner is what gets reported
    // rather than a complaint about the listing.
    if (Export || Output) {
      if (!Export) return Error("--output needs --export");
      if (!Output) return Error("--export needs --output OUT");
      if (Json || Parsed.WithData || Parsed.Wide || Inspect || Check || Diff || Players)
        return Error("--export cannot be combined with --json, --data, --wide, --inspect, --check, --diff or --players");
      if (ManyFiles())
        return Error("--export reads one FILE: -r, -L, --all-files, --files-from, --null and -j are for listing");
      if (Parsed.Files.size() != 1) return Error("--export takes exactly one FILE");
      Parsed.Mode = Command::Export;
      Parsed.Export = std::move(*Export);
      Parsed.OutputPath = std::move(*Output);
      // Parsed is a member, so without the move the whole Arguments, with its list of files, would
      // be copied into the result.
      return std::move(Parsed);
    }
    // Tested ahead of the --check and --diff branch, so a mix with --players is reported here and
    // FinishCheckOrDiff need not know of --players.
    if (Players && (Inspect || Check || Diff || Parsed.WithData || Parsed.Wide || Parsed.AllNodes))
      return Error("--players cannot be combined with --inspect, --check, --diff, --data, --wide or --all");
    if (Check || Diff) return std::move(*this).FinishCheckOrDiff();
    // Spelled out instead of calling ManyFiles, because --players accepts -j, which ManyFiles
    // counts too.
    if (Players && (Parsed.Recursive || Parsed.FollowLinks || Parsed.AllFiles || Parsed.FilesFrom || Parsed.NulSeparated))
      return Error("--players reads the FILEs named: -r, -L, --all-files, --files-from and --null are for listing");
    if (Players && Parsed.Files.empty()) return Error("no FILE given");
    if (Players) {
      Parsed.Mode = Json ? Command::PlayersJson : Command::Players;
      return std::move(Parsed);
    }
    // Comes before the rule that --data needs --json: otherwise "--inspect --data" would be told
    // to add --json and then be refused all the same.
    if (Parsed.WithData && Inspect) return Error("--data is for the record list, not --inspect");
    if (Parsed.AllNodes && !Inspect) return Error("--all is for --inspect; every file of a folder is --all-files");
    if (Parsed.WithData && !Json) return Error("--data needs --json");
    if (Parsed.Wide && Json) return Error("--wide is for the table and the tree, not --json");
    // Plain "auto" stays allowed with --inspect; only the guess shared by a folder is refused.
    if (Parsed.GuessByFolder && Inspect) return Error("--charset auto-folder is for the listing, not --inspect");
    if (ManyFiles() && Inspect)
      return Error("--inspect reads the FILEs named: -r, -L, --all-files, --files-from, --null and -j are for listing");
    if (Parsed.FollowLinks && !Parsed.Recursive) return Error("-L needs -r");
    if (Parsed.AllFiles && !Parsed.Recursive) return Error("--all-files needs -r");
    if (Parsed.NulSeparated && !Parsed.FilesFrom) return Error("--null needs --files-from");
    // A --files-from list counts as a source of files even with no FILE on the command line;
    // whether it holds any paths is not known yet.
    if (Parsed.Files.empty() && !Parsed.FilesFrom) return Error("no FILE given");
    if (Inspect)
      Parsed.Mode = Json ? Command::InspectJson : Command::Inspect;
    else
      Parsed.Mode = Json ? Command::Json : Command::List;
    return std::move(Parsed);
  }

 private:
  // Called with Check or Diff set. Once the first test has ruled out both, exactly one holds,
  // which is why the messages below can pick the option's name by Check alone.
  std::variant<Arguments, UsageError> FinishCheckOrDiff() && {
    if (Check && Diff) return Error("--check and --diff cannot be combined");
    if (Inspect) return Error(std::string(Check ? "--check" : "--diff") + " cannot be combined with --inspect");
    // Looks at CodePageGiven and not at the chosen page, so a --charset that names the default is
    // refused too.
    if (Parsed.WithData || Parsed.Wide || CodePageGiven)
      return Error(std::string(Check ? "--check" : "--diff") + " reads the stored bytes: --data, --wide and --charset are for listing");
    if (Diff) {
      if (Json || ManyFiles()) return Error("--diff compares two FILEs: --json, -r, -L, --all-files, --files-from, --null and -j are for listing");
      if (Parsed.Files.size() != 2) return Error("--diff takes exactly two FILEs");
      Parsed.Mode = Command::Diff;
      return std::move(Parsed);
    }
    // Finish leaves for this method before it reaches its own copies of these four rules, so a
    // change to one of them has to be made in both places.
    if (Parsed.FollowLinks && !Parsed.Recursive) return Error("-L needs -r");
    if (Parsed.AllFiles && !Parsed.Recursive) return Error("--all-files needs -r");
    if (Parsed.NulSeparated && !Parsed.FilesFrom) return Error("--null needs --files-from");
    if (Parsed.Files.empty() && !Parsed.FilesFrom) return Error("no FILE given");
    Parsed.Mode = Json ? Command::CheckJson : Command::Check;
    return std::move(Parsed);
  }

  // Options of a listing over many files, which the one-file commands refuse.
  bool ManyFiles() const {
    // Jobs tells whether -j was given, as Apply lets no 0 through.
    return Parsed.Recursive || Parsed.FollowLinks || Parsed.AllFiles || Parsed.FilesFrom || Parsed.NulSeparated ||
           Parsed.Jobs != 0;
  }

  std::optional<UsageError> ApplyCharset(std::string_view value) {
    // The length test comes first: it keeps strncasecmp inside the value and stops "lists" from
    // matching. Coming before the check for a repeated option, "list" also wins in "--charset
    // CP932 --charset list".
    if (value.size() == 4 && strncasecmp(value.data(), "list", 4) == 0) {
      if (!Only) Only = Command::CodePages;
      return std::nullopt;
    }
    if (CodePageGiven) return Error("option --charset given twice");
    CodePageGiven = true;
    if (tagread::EqualsIgnoringAsciiCase(value, kFolderGuessName)) {
      // Stored as the ordinary automatic choice; the flag beside it is what sets a folder-wide
      // guess apart from a guess for each file.
      Parsed.CodePage = tagread::CodePageChoice::Automatic();
      Parsed.GuessByFolder = true;
      return std::nullopt;
    }
    const std::optional<tagread::CodePageChoice> choice = tagread::ParseCodePageChoice(value);
    if (!choice)
      return Error("unknown code page '" + std::string(value) + "'; closest: " + ClosestNames(value) +
                   " ('--charset list' prints every name)");
    Parsed.CodePage = *choice;
    return std::nullopt;
  }

  static std::string ClosestNames(std::string_view value) {
    constexpr std::size_t kSuggested = 3;
    std::string names;
    for (const tagread::CodePage page : tagread::ClosestCodePages(value, kSuggested)) {
      if (!names.empty()) names += ", ";
      names += page.Name();
    }
    return names;
  }

  Arguments Parsed;
  // Set by any --charset except "list", since Parsed.CodePage alone cannot show whether its value
  // was chosen or is the default.
  bool CodePageGiven = false;
  // These switches stay out of Parsed because several of them together make one Mode, as --inspect
  // with --json makes InspectJson; Finish combines them once all are known.
  bool Json = false;
  bool Inspect = false;
  bool Check = false;
  bool Diff = false;
  bool Players = false;
  // Optional, unlike Arguments::Export, whose default of index 0 is itself a valid choice and
  // could not show that --export is missing.
  std::optional<RecordChoice> Export;
  std::optional<std::string> Output;
  std::optional<Command> Only;
};

}  // namespace

std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string> args) {
  // The empty message sets a bare call apart from options without a file, which get "no FILE
  // given".
  if (args.empty()) return UsageError{};

  // getopt_long permutes its argv, so it gets copies.
  std::vector<std::string> texts = {std::string(kProgram)};
  texts.insert(texts.end(), args.begin(), args.end());
  // The pointers lead into texts, which must not grow or change after this: a reallocation would
  // leave argv dangling. Values from getopt_long point there too.
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());
  const std::vector<option> longOptions = LongOptions();
  const std::string shortOptions = ShortOptions();

  OptionParse parse;
  std::optional<UsageError> firstError;
  optind = 0;  // 0, not 1: glibc starts afresh, forgetting the previous parse
  opterr = 0;  // the messages are ours
  for (;;) {
    const int code = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    std::optional<UsageError> error;
    // For a long option argv[optind - 1] is the argument just refused. Within a cluster of short
    // letters optind may not have moved on yet, but DescribeRefusal then works from optopt and
    // ignores the text. In the other branch RowOf finds a row, as both option lists are built from
    // kOptions.
    if (code == '?' || code == ':')
      error = DescribeRefusal(code, optopt, argv[optind - 1]);
    else
      error = parse.Apply(RowOf(code)->Name, optarg ? optarg : "");
    // The loop goes on after an error so that a later --help, --version or --charset list is still
    // seen; later errors are dropped.
    if (error && !firstError) firstError = std::move(error);
  }
  // By now getopt_long has moved the arguments that are not options to the end, from optind on.
  // The range stops at argc, before the closing null pointer, and the strings are copied so that
  // they outlive texts.
  std::vector<std::string> files(argv.begin() + optind, argv.begin() + argc);
  return std::move(parse).Finish(std::move(files), std::move(firstError));
}

std::string UsageText() { return std::string(kSynopsis).append(kMoreHelp); }

std::string HelpText() {
  return std::string(kSynopsis).append(kHelpIntro).append(OptionHelp()).append(kHelpEnd);
}

}  // namespace cli
