// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Id3Image.h"
#include "TempFile.h"
#include "TerminalText.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::ProgramRun;
using testsupport::TempFile;

// Shared by the terminal's size and the check on the lines' width, so both move together.
constexpr std::size_t kColumns = 90;  // the values start near column 70

// The built tool with stdout and stderr on a terminal of kColumns columns.
ProgramRun RunOnTerminal(std::vector<std::string> args) {
  // Both streams end up on the same terminal, so error messages are looked for in Out as well.
  args.insert(args.begin(), ORVALIS_TAGS_PATH);
  return testsupport::RunOnTerminal(args, kColumns);
}

// Keeps empty lines but drops text after the last newline: "a\nb\n" and "a\nb\nc" both give a and
// b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A long text value, a long Japanese one, and a cover.
Bytes LongValuesMp3() {
  Bytes japanese = {0x03};  // encoding: UTF-8
  // Each 日 takes 3 bytes but 2 columns, so the value is 90 bytes and 60 columns wide; a cut that
  // counted bytes or characters would miss the edge.
  for (int i = 0; i < 30; ++i) japanese.insert(japanese.end(), {0xE6, 0x97, 0xA5});  // 日
  Bytes latin = {0x00};  // encoding: ISO-8859-1
  latin.insert(latin.end(), 100, 'x');
  return Id3Image().V2Header(3).Frame("TIT2", latin).Frame("TALB", japanese).PadTo(600).V1Block(
      "Song", "", "", "", "", 0, 0);
}

TEST(TerminalOutput, TableLinesAreCutToTheTerminalWidth) {
  const TempFile mp3(LongValuesMp3());
  const ProgramRun run = RunOnTerminal({mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  const std::vector<std::string> lines = Lines(run.Out);
  // ASSERT, as the checks below index up to lines[4].
  ASSERT_EQ(lines.size(), 5u) << run.Out;  // path, headings, ID3v1 title, two frames
  EXPECT_EQ(lines[0], mp3.Path());
  // Starts at 1 because the path line is never cut, as the check above shows.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(cli::DisplayWidth(lines[i]), kColumns) << lines[i];
  // The ellipsis is 3 bytes in UTF-8, so the last 4 bytes are one x and the ellipsis, and in the
  // next check the last 6 are one whole 日 and the ellipsis: no character is split.
  EXPECT_EQ(lines[3].substr(lines[3].size() - 4), "x\xe2\x80\xa6") << lines[3];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 6), "\xe6\x97\xa5\xe2\x80\xa6") << lines[4];
}

TEST(TerminalOutput, WideAndJsonKeepLinesWhole) {
  const TempFile mp3(LongValuesMp3());
  const ProgramRun wide = RunOnTerminal({"--wide", mp3.Path()});
  EXPECT_EQ(wide.ExitCode, 0) << wide.Out;
  EXPECT_NE(wide.Out.find(std::string(100, 'x') + "\n"), std::string::npos) << wide.Out;
  EXPECT_EQ(wide.Out.find("\xe2\x80\xa6"), std::string::npos);
  const ProgramRun json = RunOnTerminal({"--json", mp3.Path()});
  EXPECT_NE(json.Out.find(std::string(100, 'x') + "\""), std::string::npos) << json.Out;
}

// A terminal that tells no size is taken at $COLUMNS; a huge one cuts nothing, as no
// multiple of it may wrap around to a short line.
TEST(TerminalOutput, HugeColumnsOfATerminalWithoutSizeCutNothing) {
  const TempFile mp3(LongValuesMp3());
  // With a 64-bit size_t, SIZE_MAX / 8 + 1 is 2^61, which times 8 wraps to 0, and SIZE_MAX / 2 + 2
  // is 2^63 + 1, which doubled wraps to 2.
  for (const std::string& columns : {std::to_string(SIZE_MAX), std::to_string(SIZE_MAX / 8 + 1), std::to_string(SIZE_MAX / 2 + 2)}) {
    // Set in the test's own process for the tool to inherit; the 0 columns passed below make the
    // terminal tell no size.
    setenv("COLUMNS", columns.c_str(), 1);
    const ProgramRun table = testsupport::RunOnTerminal({ORVALIS_TAGS_PATH, mp3.Path()}, 0);
    EXPECT_EQ(table.ExitCode, 0) << columns << table.Out;
    EXPECT_NE(table.Out.find(std::string(100, 'x') + "\n"), std::string::npos) << columns << table.Out;
    const ProgramRun tree = testsupport::RunOnTerminal({ORVALIS_TAGS_PATH, "--inspect", mp3.Path()}, 0);
    EXPECT_EQ(tree.ExitCode, 0) << columns << tree.Out;
    EXPECT_NE(tree.Out.find("unclaimed-bytes: 590 bytes that belong to no tag and no audio frame"), std::string::npos)
        << columns << tree.Out;
    EXPECT_EQ(tree.Out.find("\xe2\x80\xa6"), std::string::npos) << columns << tree.Out;
  }
  // Keeps the value from reaching later tests. The checks in the loop are EXPECTs, as a failed
  // ASSERT would return before this line.
  unsetenv("COLUMNS");
}

TEST(TerminalOutput, ExportToDashRefusesATerminal) {
  const TempFile mp3(LongValuesMp3());
  const ProgramRun run = RunOnTerminal({"--export", "TIT2", "--output", "-", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  // The frame's text is 100 x, so even a partial write before the refusal would show up here.
  EXPECT_EQ(run.Out.find("xxx"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("not writing a frame's bytes to a terminal"), std::string::npos) << run.Out;
}

}  // namespace
