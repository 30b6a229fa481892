// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PathList.h"

namespace {

using namespace std::string_literals;

// One list text and the paths expected from it, in the list's order. The text is a std::string
// because some lists hold NUL characters.
struct ListCase {
  const char* Name;
  std::string Text;
  char Separator;
  std::vector<std::string> Paths;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

class PathListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathListTest, SplitsAtTheSeparator) {
  libraryscan::ListEntries entries;
  libraryscan::AppendListedPaths(GetParam().Text, GetParam().Separator, entries);
  std::vector<std::string> paths;
  for (const libraryscan::ListEntry& entry : entries) {
    // The listed files do not exist; splitting a list reports no problem for them.
    EXPECT_EQ(entry.Problem, "");
    paths.push_back(entry.Path);
  }
  EXPECT_EQ(paths, GetParam().Paths);
}

// The s suffix keeps the NULs inside a literal: "a\0b"s has three characters, while a plain
// literal would end at the first NUL. Only the chosen separator splits, so a newline stays in a
// NUL-separated path and the other way round.
INSTANTIATE_TEST_SUITE_P(Lists, PathListTest, ::testing::Values(
    ListCase{"Lines", "a.mp3\nb.mp3\n", '\n', {"a.mp3", "b.mp3"}},
    ListCase{"LastLineWithoutNewline", "a.mp3\nb.mp3", '\n', {"a.mp3", "b.mp3"}},
    ListCase{"EmptyLinesSkipped", "\n\na\n\n\nb\n\n", '\n', {"a", "b"}},
    ListCase{"Empty", "", '\n', {}},
    ListCase{"SpacesAndCarriageReturnsKept", " a \r\nb\tc\n", '\n', {" a \r", "b\tc"}},
    ListCase{"NulSeparated", "two\nlines\0b\0"s, '\0', {"two\nlines", "b"}},
    ListCase{"NulListWithoutFinalNul", "a\0b"s, '\0', {"a", "b"}},
    ListCase{"NulListSkipsEmptyPaths", "\0\0a\0\0"s, '\0', {"a"}},
    ListCase{"NewlineListKeepsNul", "a\0b\n"s, '\n', {"a\0b"s}}),
  [](const auto& test) { return std::string(test.param.Name); });

TEST(PathList, MissingListIsOneEntryWithItsProblem) {
  libraryscan::ListEntries entries;
  libraryscan::AppendPathList("/no/such/list", '\n', entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Path, "/no/such/list");
  // The list's own path takes the place of the paths it would have given, with the system's error
  // text beside it.
  EXPECT_EQ(entries[0].Problem, "No such file or directory");
}

}  // namespace
