// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "TerminalText.h"

namespace {

using cli::Command;
using cli::FrameOccurrence;
using cli::RecordChoice;

// One accepted command line with the values the parsed Arguments must hold. The rows of the Valid
// table fill it by position, so a field added or moved here shifts the meaning of the values after
// it.
struct ParseCase {
  const char* Name;
  std::vector<std::string> Args;
  Command Mode;
  bool WithData;
  RecordChoice Export;
  std::string OutputPath;
  std::vector<std::string> Files;
  // Stands last with a default so that a row may leave it out; the rows Wide and InspectWide give
  // it.
  bool Wide = false;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Name; }

// Makes the index a std::size_t before it becomes a RecordChoice, which can also hold a
// FrameOccurrence, so the rows can write plain numbers such as Index(3).
RecordChoice Index(std::size_t index) { return RecordChoice{index}; }

class ParseArgumentsTest : public ::testing::TestWithParam<ParseCase> {};

// Compares these six fields in every row, also where the command line doesn't mention them. A row
// without --export thus expects Index(0), the same value that --export 0 gives; Mode is what tells
// the two apart.
TEST_P(ParseArgumentsTest, Parses) {
  const ParseCase& c = GetParam();
  const auto parsed = cli::ParseArguments(c.Args);
  // Stops here on a refusal, since std::get below would throw on the wrong alternative. The
  // streamed message is evaluated only when the check fails, and then the variant holds a
  // UsageError.
  ASSERT_TRUE(std::holds_alternative<cli::Arguments>(parsed)) << std::get<cli::UsageError>(parsed).Message;
  const cli::Arguments& arguments = std::get<cli::Arguments>(parsed);
  EXPECT_EQ(arguments.Mode, c.Mode);
  EXPECT_EQ(arguments.WithData, c.WithData);
  EXPECT_EQ(arguments.Export, c.Export);
  EXPECT_EQ(arguments.Wide, c.Wide);
  EXPECT_EQ(arguments.OutputPath, c.OutputPath);
  EXPECT_EQ(arguments.Files, c.Files);
}

// The index an overlong number ends at: the one in HugeIndexSaturates has more digits than the
// largest 64-bit value, which has 20, and must give this limit instead of an error or a wrapped
// number.
constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();

// The less plain rules these rows fix: in the cluster -Vh the first letter wins, giving Version;
// --d means --data although --diff starts the same way, while --di is enough for --diff; --help
// wins over an unknown option but is a file after --; the word after --output is its value even
// when it is --json; APIC without a number means its first occurrence, and APIC:2 the second. The
// Name of each row becomes part of the test's name, so gtest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Valid, ParseArgumentsTest, ::testing::Values(
    ParseCase{"OneFile", {"a.mp3"}, Command::List, false, Index(0), "", {"a.mp3"}},
    ParseCase{"FilesInOrder", {"b.mp3", "a.mp3", "b.mp3"}, Command::List, false, Index(0), "", {"b.mp3", "a.mp3", "b.mp3"}},
    ParseCase{"Json", {"--json", "a.mp3"}, Command::Json, false, Index(0), "", {"a.mp3"}},
    ParseCase{"JsonData", {"--data", "a.mp3", "--json"}, Command::Json, true, Index(0), "", {"a.mp3"}},
    ParseCase{"Export", {"--export", "3", "--output", "x.jpg", "a.mp3"}, Command::Export, false, Index(3), "x.jpg", {"a.mp3"}},
    ParseCase{"ExportFileFirst", {"a.mp3", "--output", "x", "--export", "0"}, Command::Export, false, Index(0), "x", {"a.mp3"}},
    ParseCase{"ExportWithEquals", {"--export=12", "--output=o.bin", "a.mp3"}, Command::Export, false, Index(12), "o.bin", {"a.mp3"}},
    ParseCase{"OutputMayLookLikeAnOption", {"--export", "1", "--output", "--json", "a"}, Command::Export, false, Index(1), "--json", {"a"}},
    ParseCase{"HugeIndexSaturates", {"--export", "99999999999999999999999", "--output", "o", "a"}, Command::Export, false, Index(kLargest), "o", {"a"}},
    ParseCase{"DashIsAFile", {"-"}, Command::List, false, Index(0), "", {"-"}},
    ParseCase{"DoubleDashEndsOptions", {"--json", "--", "--data", "-x"}, Command::Json, false, Index(0), "", {"--data", "-x"}},
    ParseCase{"EmptyFileName", {""}, Command::List, false, Index(0), "", {""}},
    ParseCase{"Help", {"--help"}, Command::Help, false, Index(0), "", {}},
    ParseCase{"HelpWinsOverErrors", {"--bogus", "--help"}, Command::Help, false, Index(0), "", {}},
    ParseCase{"Version", {"a.mp3", "--version"}, Command::Version, false, Index(0), "", {}},
    ParseCase{"HelpAfterDoubleDashIsAFile", {"--", "--help"}, Command::List, false, Index(0), "", {"--help"}},
    ParseCase{"ShortHelp", {"a.mp3", "-h"}, Command::Help, false, Index(0), "", {}},
    ParseCase{"ShortVersion", {"-V"}, Command::Version, false, Index(0), "", {}},
    ParseCase{"ShortOptionsClustered", {"-Vh"}, Command::Version, false, Index(0), "", {}},
    ParseCase{"HelpAbbreviated", {"--he"}, Command::Help, false, Index(0), "", {}},
    ParseCase{"AbbreviatedFlags", {"--js", "--d", "a"}, Command::Json, true, Index(0), "", {"a"}},
    ParseCase{"Check", {"--check", "a", "b"}, Command::Check, false, Index(0), "", {"a", "b"}},
    ParseCase{"CheckJson", {"--json", "--check", "a"}, Command::CheckJson, false, Index(0), "", {"a"}},
    ParseCase{"Diff", {"--diff", "a", "b"}, Command::Diff, false, Index(0), "", {"a", "b"}},
    ParseCase{"DiffAbbreviated", {"a", "--di", "b"}, Command::Diff, false, Index(0), "", {"a", "b"}},
    ParseCase{"CheckAbbreviated", {"--che", "a"}, Command::Check, false, Index(0), "", {"a"}},
    ParseCase{"AbbreviatedWithEquals", {"--exp=2", "--out=o", "a"}, Command::Export, false, Index(2), "o", {"a"}},
    ParseCase{"FilesAroundOptionsKeepTheirOrder", {"b", "--json", "a", "--", "--x", "c"}, Command::Json, false, Index(0), "",
              {"b", "a", "--x", "c"}},
    ParseCase{"Wide", {"--wide", "a"}, Command::List, false, Index(0), "", {"a"}, true},
    ParseCase{"ExportFrameID", {"--export", "APIC", "--output", "c.jpg", "a"}, Command::Export, false,
              FrameOccurrence{"APIC", 1}, "c.jpg", {"a"}},
    ParseCase{"ExportSecondFrame", {"--export=APIC:2", "--output", "c.jpg", "a"}, Command::Export, false,
              FrameOccurrence{"APIC", 2}, "c.jpg", {"a"}},
    ParseCase{"OutputDashIsStdout", {"--export", "1", "--output", "-", "a"}, Command::Export, false, Index(1), "-", {"a"}},
    ParseCase{"Inspect", {"--inspect", "a", "b"}, Command::Inspect, false, Index(0), "", {"a", "b"}},
    ParseCase{"InspectJson", {"a", "--json", "--insp"}, Command::InspectJson, false, Index(0), "", {"a"}},
    ParseCase{"InspectWide", {"--inspect", "--wide", "a"}, Command::Inspect, false, Index(0), "", {"a"}, true},
    ParseCase{"Players", {"--players", "a", "b"}, Command::Players, false, Index(0), "", {"a", "b"}},
    ParseCase{"PlayersJson", {"a", "--json", "--play"}, Command::PlayersJson, false, Index(0), "", {"a"}}),
  [](const auto& test) { return std::string(test.param.Name); });

// One command line that must be refused, with a piece of the message it must give. MessagePart is
// only a part so that a row pins the reason for the refusal and leaves the rest of the wording
// free.
struct UsageCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* MessagePart;
};
// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.Name; }

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, IsRefused) {
  const auto parsed = cli::ParseArguments(GetParam().Args);
  // Must end the test if the command line was accepted: the std::get calls that follow ask for the
  // UsageError and would throw.
  ASSERT_TRUE(std::holds_alternative<cli::UsageError>(parsed));
  EXPECT_NE(std::get<cli::UsageError>(parsed).Message.find(GetParam().MessagePart), std::string::npos)
      << std::get<cli::UsageError>(parsed).Message;
}

// Several rows mark the edge of a rule. Jobs run from 1 to 1024, so 0 and 1025 are refused; a
// frame's ordinal starts at 1, so APIC:0 is refused. --js=1 is completed to --json and refused for
// its value, while --j fits both --json and --jobs and is refused as ambiguous. --jsonx isn't cut
// back to --json. In the cluster -zq the message names z, the first unknown letter. The -1 after
// --export is taken as its value and fails as an index, not as an option.
INSTANTIATE_TEST_SUITE_P(Invalid, UsageErrorTest, ::testing::Values(
    UsageCase{"NoFile", {"--json"}, "no FILE"},
    UsageCase{"PlayersWithoutFile", {"--players"}, "no FILE"},
    UsageCase{"PlayersWithInspect", {"--players", "--inspect", "a"}, "--players cannot be combined"},
    UsageCase{"PlayersWalksNoFolder", {"--players", "-r", "a"}, "--players reads the FILEs named"},
    UsageCase{"PlayersWithExport", {"--players", "--export", "1", "--output", "o", "a"}, "--export cannot be combined"},
    UsageCase{"UnknownLongOption", {"--jsn", "a"}, "unknown option '--jsn'"},
    UsageCase{"UnknownShortOption", {"-q", "a"}, "unknown option '-q'"},
    UsageCase{"UnknownShortOptionInACluster", {"-zq", "a"}, "unknown option '-z'"},
    UsageCase{"LongerThanAnyOption", {"--jsonx", "a"}, "unknown option '--jsonx'"},
    UsageCase{"AmbiguousAbbreviation", {"--j", "a"}, "option '--j' is ambiguous; possibilities: '--json' '--jobs'"},
    UsageCase{"AmbiguousAbbreviationWithValue", {"--f=x", "a"},
              "option '--f' is ambiguous; possibilities: '--follow-links' '--files-from'"},
    UsageCase{"AbbreviationWithValue", {"--js=1", "a"}, "option --json takes no value"},
    UsageCase{"OutputWithoutValue", {"--export", "1", "a", "--output"}, "option --output needs a value"},
    UsageCase{"LowerCaseFrameID", {"--export", "apic", "--output", "o", "a"}, "frame ID"},
    UsageCase{"FrameOrdinalZero", {"--export", "APIC:0", "--output", "o", "a"}, "frame ID"},
    UsageCase{"FrameIDTooLong", {"--export", "APICS", "--output", "o", "a"}, "frame ID"},
    UsageCase{"WideWithJson", {"--wide", "--json", "a"}, "--wide is for the table"},
    UsageCase{"ExportWithWide", {"--wide", "--export", "1", "--output", "o", "a"}, "cannot be combined"},
    UsageCase{"DataWithoutJson", {"--data", "a"}, "--data needs --json"},
    UsageCase{"FlagWithValue", {"--json=1", "a"}, "takes no value"},
    UsageCase{"ExportWithoutValue", {"a", "--export"}, "--export needs a value"},
    UsageCase{"ExportWithoutOutput", {"--export", "1", "a"}, "--export needs --output"},
    UsageCase{"OutputWithoutExport", {"--output", "o", "a"}, "--output needs --export"},
    UsageCase{"NegativeIndex", {"--export", "-1", "--output", "o", "a"}, "record index"},
    UsageCase{"SignedIndex", {"--export", "+1", "--output", "o", "a"}, "record index"},
    UsageCase{"EmptyIndex", {"--export=", "--output", "o", "a"}, "record index"},
    UsageCase{"IndexWithSuffix", {"--export", "1x", "--output", "o", "a"}, "record index"},
    UsageCase{"EmptyOutput", {"--export", "1", "--output", "", "a"}, "--output needs a file name"},
    UsageCase{"ExportTwice", {"--export", "1", "--export", "2", "--output", "o", "a"}, "--export given twice"},
    UsageCase{"OutputTwice", {"--export", "1", "--output", "o", "--output=p", "a"}, "--output given twice"},
    UsageCase{"ExportWithJson", {"--json", "--export", "1", "--output", "o", "a"}, "cannot be combined"},
    UsageCase{"ExportWithoutFile", {"--export", "1", "--output", "o"}, "exactly one FILE"},
    UsageCase{"ExportTwoFiles", {"--export", "1", "--output", "o", "a", "b"}, "exactly one FILE"},
    UsageCase{"InspectWithData", {"--inspect", "--json", "--data", "a"}, "--data is for the record list"},
    UsageCase{"InspectWithExport", {"--inspect", "--export", "1", "--output", "o", "a"}, "cannot be combined"},
    UsageCase{"InspectJsonWide", {"--inspect", "--json", "--wide", "a"}, "--wide is for the table and the tree"},
    UsageCase{"InspectWithoutFile", {"--inspect"}, "no FILE"},
    UsageCase{"InspectRecursive", {"--inspect", "-r", "a"}, "--inspect reads the FILEs named"},
    UsageCase{"AllNodesWithoutInspect", {"-r", "--all", "a"}, "--all is for --inspect"},
    UsageCase{"FollowLinksWithoutRecursive", {"-L", "a"}, "-L needs -r"},
    UsageCase{"AllFilesWithoutRecursive", {"--all-files", "a"}, "--all-files needs -r"},
    UsageCase{"NullWithoutFilesFrom", {"--null", "a"}, "--null needs --files-from"},
    UsageCase{"NoJobs", {"-j", "0", "a"}, "-j needs a number of files from 1 to 1024, not '0'"},
    UsageCase{"JobsNotANumber", {"--jobs=many", "a"}, "not 'many'"},
    UsageCase{"TooManyJobs", {"-j1025", "a"}, "not '1025'"},
    UsageCase{"JobsWithoutValue", {"a", "-j"}, "needs a value"},
    UsageCase{"FilesFromTwice", {"--files-from", "x", "--files-from=y"}, "--files-from given twice"},
    UsageCase{"ExportRecursive", {"-r", "--export", "1", "--output", "o", "a"}, "-j are for listing"},
    UsageCase{"CheckWithInspect", {"--check", "--inspect", "a"}, "--check cannot be combined with --inspect"},
    UsageCase{"CheckWithCharset", {"--check", "--charset", "CP932", "a"}, "--charset are for listing"},
    UsageCase{"CheckWithoutFile", {"--check", "-r"}, "no FILE"},
    UsageCase{"CheckFollowLinksWithoutRecursive", {"--check", "-L", "a"}, "-L needs -r"},
    UsageCase{"CheckAndDiff", {"--check", "--diff", "a", "b"}, "cannot be combined"},
    UsageCase{"DiffOneFile", {"--diff", "a"}, "exactly two FILEs"},
    UsageCase{"DiffRecursive", {"--diff", "-r", "a", "b"}, "--diff compares two FILEs"},
    UsageCase{"DiffWithValue", {"--diff=x", "a", "b"}, "option --diff takes no value"},
    UsageCase{"ExportWithDiff", {"--diff", "--export", "1", "--output", "o", "a"}, "cannot be combined"},
    UsageCase{"ExportWithJobs", {"-j", "2", "--export", "1", "--output", "o", "a"}, "-j are for listing"}),
  [](const auto& test) { return std::string(test.param.Name); });

// Recursive, FollowLinks, AllFiles, FilesFrom, NulSeparated and Jobs have no field in ParseCase,
// so they are checked here. The cluster -rL must set two of them.
TEST(ParseArguments, ManyFilesOptions) {
  const auto parsed = cli::ParseArguments(
      std::vector<std::string>{"-rL", "--all-files", "--files-from", "list", "--null", "-j", "3", "--json"});
  ASSERT_TRUE(std::holds_alternative<cli::Arguments>(parsed)) << std::get<cli::UsageError>(parsed).Message;
  const cli::Arguments& arguments = std::get<cli::Arguments>(parsed);
  EXPECT_EQ(arguments.Mode, Command::Json);
  EXPECT_TRUE(arguments.Recursive);
  EXPECT_TRUE(arguments.FollowLinks);
  EXPECT_TRUE(arguments.AllFiles);
  // Compared as an optional, so a missing value fails the check without being read.
  EXPECT_EQ(arguments.FilesFrom, std::optional<std::string>("list"));
  EXPECT_TRUE(arguments.NulSeparated);
  EXPECT_EQ(arguments.Jobs, 3u);
  EXPECT_TRUE(arguments.Files.empty()) << "a list is enough to list";
  const auto plain = cli::ParseArguments(std::vector<std::string>{"a.mp3"});
  // 0 can stand for the default without a clash, because -j 0 is refused on the command line (the
  // NoJobs row).
  EXPECT_EQ(std::get<cli::Arguments>(plain).Jobs, 0u) << "one job per core unless told";
}

TEST(ParseArguments, NoArgumentsGiveAnEmptyMessage) {
  const auto parsed = cli::ParseArguments({});
  ASSERT_TRUE(std::holds_alternative<cli::UsageError>(parsed));
  // The empty text sets a bare call apart from one such as --json alone, which is refused with a
  // message about the missing FILE.
  EXPECT_EQ(std::get<cli::UsageError>(parsed).Message, "");
}

TEST(HelpText, StartsWithUsageAndFitsEightyColumns) {
  const std::string help = cli::HelpText();
  // rfind with position 0 can match only at the very start, so this is a prefix test that doesn't
  // search the rest of the text.
  EXPECT_EQ(help.rfind("Usage: orvalis-tags ", 0), 0u);
  EXPECT_EQ(cli::UsageText().rfind("Usage: orvalis-tags ", 0), 0u);
  std::size_t start = 0;
  // Each pass takes the text between start and the next newline, then moves start just past it;
  // the loop ends when no newline is left. For ab, newline, cd, newline the passes cover 0 to 2
  // and 3 to 5, the end not included.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = help.substr(start, end - start);
    // Measured in display columns, not in bytes, and strictly below 80, so the longest line
    // allowed has 79 columns.
    EXPECT_LT(cli::DisplayWidth(line), 80u) << line;
    // Blank lines are allowed, and back() on an empty string is undefined.
    if (!line.empty()) {
      EXPECT_NE(line.back(), ' ') << line;
    }
  }
}

}  // namespace
