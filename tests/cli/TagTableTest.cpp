// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "TagTable.h"

namespace {

// Only the name and the value are set. TagID, Size and Encoding stay empty strings, and those are
// the cells the tests expect to see as blanks.
tagread::TagRecord V1Record(std::string name, std::string attribute) {
  tagread::TagRecord record;
  record.TagName = std::move(name);
  record.Attribute = std::move(attribute);
  return record;
}

// Size is given as text and Data stays empty, so these records need not agree with any real frame
// body; the expected tables show only the five texts.
tagread::TagRecord FrameRecord(std::string name, std::string id, std::string size, std::string encoding,
                               std::string attribute) {
  tagread::TagRecord record;
  record.TagName = std::move(name);
  record.TagID = std::move(id);
  record.Size = std::move(size);
  record.Encoding = std::move(encoding);
  record.Attribute = std::move(attribute);
  return record;
}

// By default no line is cut; the tests of cutting pass a width of their own.
std::string Table(std::string_view path, const tagread::RecordList& records,
                  std::size_t lineWidth = cli::kWholeLines) {
  std::string out;
  cli::AppendTagTable(path, records, out, lineWidth);
  return out;
}

// A column is as wide as its widest cell or heading, plus two spaces. "[v2.4]Comments" has 14
// columns, so TagID starts after 16, while "Size" and "1024" are both four wide and make a column
// of six.
TEST(TagTable, AlignsColumnsAndLeavesBlankCellsOfId3v1Rows) {
  const tagread::RecordList records = {
      V1Record("[v1]title", "Song"),
      FrameRecord("[v2.3]Title", "TIT2", "6", "0(ISO-8859-1)", "Hello"),
      FrameRecord("[v2.4]Comments", "COMM", "1024", "3(UTF-8)", "long value"),
  };
  EXPECT_EQ(Table("a.mp3", records),
            "a.mp3\n"
            "TagName         TagID  Size  Encoding       Attribute\n"
            "[v1]title                                   Song\n"
            "[v2.3]Title     TIT2   6     0(ISO-8859-1)  Hello\n"
            "[v2.4]Comments  COMM   1024  3(UTF-8)       long value\n");
}

// The Japanese name is nine bytes but six columns, and the heading "TagName" sets the width at
// seven. Both names are therefore followed by three spaces; padding by bytes would shift the first
// row.
TEST(TagTable, AlignsWideCharactersByTheirColumns) {
  // 日本語 takes six columns, as many as "[v1]ab"; the next column starts at the same place.
  const tagread::RecordList records = {
      FrameRecord("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "TIT2", "1", "1(UTF-16)", "x"),
      FrameRecord("[v1]ab", "TPE1", "1", "1(UTF-16)", "y"),
  };
  EXPECT_EQ(Table("p", records),
            "p\n"
            "TagName  TagID  Size  Encoding   Attribute\n"
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e   TIT2   1     1(UTF-16)  x\n"
            "[v1]ab   TPE1   1     1(UTF-16)  y\n");
}

TEST(TagTable, EscapesControlsInCellsAndPathAndPadsByTheEscapedWidth) {
  // The literal is split before "b" because a hex escape would otherwise take that letter as one
  // more digit.
  const tagread::RecordList records = {
      FrameRecord("\x1b]0;x\x07", "PRIV", "3", "(Binary Data)", "a\xc2\x85" "b"),
      FrameRecord("[v2.3]Private frame", "PRIV", "3", "(Binary Data)", "\x7f"),
  };
  // The first name has six raw characters, but its two escapes make it 12 columns wide. The widest
  // name has 19, so nine spaces follow the first, seven to level them and two between columns.
  const std::string table = Table("dir/\x1b[2Jname\xff.mp3", records);
  EXPECT_EQ(table.find('\x1b'), std::string::npos);
  EXPECT_EQ(table.find('\x7f'), std::string::npos);
  EXPECT_EQ(table,
            "dir/\\x1b[2Jname\\xff.mp3\n"
            "TagName              TagID  Size  Encoding       Attribute\n"
            "\\x1b]0;x\\x07         PRIV   3     (Binary Data)  a\\u0085b\n"
            "[v2.3]Private frame  PRIV   3     (Binary Data)  \\x7f\n");
}

// The first row ends right after its Size because the cells behind it are empty. The second ends
// in two spaces that belong to the value, so stripping spaces from a finished line would lose part
// of the tag.
TEST(TagTable, EndsRowsAtTheLastTextAndKeepsItsOwnSpaces) {
  const tagread::RecordList records = {
      FrameRecord("[v2.3]Title", "TIT2", "0", "", ""),
      V1Record("[v1]album", "padded  "),
  };
  EXPECT_EQ(Table("p", records),
            "p\n"
            "TagName      TagID  Size  Encoding  Attribute\n"
            "[v2.3]Title  TIT2   0\n"
            "[v1]album                           padded  \n");
}

TEST(TagTable, CutsLinesToTheWidthWithAnEllipsisButNotThePath) {
  const tagread::RecordList records = {
      V1Record("[v1]title", "0123456789"),
      FrameRecord("[v2.3]Title", "TIT2", "6", "0(ISO-8859-1)", "Hello"),
  };
  // The values start at column 41: the heading line is 50 columns, the ID3v1 row 51, the
  // frame row 46, which just fits.
  EXPECT_EQ(Table("a/very/long/path/that/stays/whole.mp3", records, 46),
            "a/very/long/path/that/stays/whole.mp3\n"
            "TagName      TagID  Size  Encoding       Attr\xe2\x80\xa6\n"
            "[v1]title                                0123\xe2\x80\xa6\n"
            "[v2.3]Title  TIT2   6     0(ISO-8859-1)  Hello\n");
}

TEST(TagTable, CutLeavesOutAWideCharacterThatDoesNotFit) {
  // "ab" then three characters of two columns each: at 6 columns "ab" and one of them fit
  // beside the ellipsis (5), the next would make 7.
  const tagread::RecordList records = {V1Record("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "")};
  // The row ends with its six-column name, so it fits in 8 uncut; the heading keeps seven columns
  // and the ellipsis.
  EXPECT_EQ(Table("p", records, 8), "p\nTagName\xe2\x80\xa6\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
  EXPECT_EQ(Table("p", {V1Record("ab\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "")}, 6),
            "p\nTagNa\xe2\x80\xa6\nab\xe6\x97\xa5\xe2\x80\xa6\n");
}

TEST(TagTable, EscapesAreCutAsTheColumnsTheyTake) {
  const tagread::RecordList records = {V1Record("\x1b\x1b", "")};
  // The two escapes would take eight columns. Five remain beside the ellipsis: four for the first
  // escape and one for the backslash of the second, so a cut may fall inside an escape.
  EXPECT_EQ(Table("p", records, 6), "p\nTagNa\xe2\x80\xa6\n\\x1b\\\xe2\x80\xa6\n");
}

TEST(TagTable, FileWithoutRecordsShowsPathAndHeadings) {
  // Without rows the headings alone set the widths.
  EXPECT_EQ(Table("empty.mp3", {}), "empty.mp3\nTagName  TagID  Size  Encoding  Attribute\n");
}

}  // namespace
