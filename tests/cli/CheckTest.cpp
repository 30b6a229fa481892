// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LayoutImages.h"
#include "TempFile.h"

namespace {

using namespace layouttest;

// Runs the command-line program as a child process and holds its exit code, standard output and
// standard error against known text for the --check and --diff modes. RunTool puts the program's
// path in front of the given arguments; the tests pass it paths in temporary folders whose files
// are built from bytes, so the expected findings are known beforehand. Three of the --check tests
// build the same five-file library afresh, and one of them also runs --inspect on the same files
// to compare the findings. The --diff test writes two files that differ in one title.
testsupport::ProgramRun RunTool(const std::vector<std::string>& args) {
  std::vector<std::string> command = {ORVALIS_TAGS_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return testsupport::RunProgram(command);
}

// The leading zero is the ID3v2 encoding byte for ISO-8859-1, so "Song" takes five bytes. Without
// it the S would stand where the encoding is read.
Bytes Latin1(std::string_view text) { return Join({{0x00}, Text(text)}); }

// A newline at the end adds no empty line, and a last line without one is kept: "a\nb" and
// "a\nb\n" both give "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    // Adding one to npos would wrap to 0 and start the text over without end, so the last line
    // jumps to the end of the text instead.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A small library with one file of each trouble, a clean one and one in a folder inside.
class FaultyLibrary {
 public:
  FaultyLibrary() {
    // The 64 zero bytes after the frame are proper padding, so this file gives no finding.
    Folder.Write("a-clean.mp3", WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("Song")), Bytes(64, 0)}))));
    // The tag declares 5000 bytes in a file of 600.
    Folder.Write("b-past-end.mp3", Id3Image().V2Header(3, 0, 5000).Append(Frame("TIT2", Latin1("Cut"))).PadTo(600).Image);
    Folder.Write("c-twice.mp3", WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("One")), Frame("TIT2", Latin1("Two")),
                                                             Bytes(64, 0)}))));
    // Padding that is not all zeros.
    Folder.Write("d-padding.mp3", WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("Song")), Bytes(30, 0), Bytes(4, 0xAB)}))));
    // The expected count of five files holds only if the walk goes down into this folder.
    std::filesystem::create_directory(Folder.Join("sub"));
    // Declares 9000 bytes in a file of 700, the same trouble as b-past-end.mp3, so that one kind
    // of finding has two files to count.
    Folder.Write("sub/e-past-end.mp3", Id3Image().V2Header(4, 0, 9000).Append(Frame("TIT2", Latin1("Cut"), 4)).PadTo(700).Image);
  }

  std::string Path() const { return Folder.Path(); }
  std::string PathOf(std::string_view name) const { return Folder.Join(name); }

 private:
  testsupport::TempFolder Folder;
};

TEST(CheckCommand, ListsEveryFindingThenTheSummaryWorstFirst) {
  const FaultyLibrary library;
  const auto run = RunTool({"--check", "-r", library.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = Lines(run.Out);
  const auto summary = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("checked "); });
  // Must stop the test here: the loop below runs up to this iterator and summary[1] reads the line
  // after it.
  ASSERT_NE(summary, lines.end()) << run.Out;
  EXPECT_EQ(*summary, "checked 5 files: 3 with faults, 1 with warnings, 1 clean");
  // Before the summary, one line per finding, the files in the walk's order.
  std::vector<std::string> files;
  for (auto line = lines.begin(); line != summary; ++line) {
    // Adding 4 keeps ".mp3" and drops the colon after it. Only neighbouring lines of one path are
    // merged, so a file whose findings were scattered would appear twice and fail the comparison.
    const std::string path = line->substr(0, line->find(".mp3:") + 4);
    if (files.empty() || files.back() != path) files.push_back(path);
  }
  EXPECT_EQ(files, (std::vector<std::string>{library.PathOf("b-past-end.mp3"), library.PathOf("c-twice.mp3"),
                                             library.PathOf("d-padding.mp3"), library.PathOf("sub/e-past-end.mp3")}));
  // The kinds: faults first, the one in most files leading, its first files named.
  ASSERT_GT(lines.end() - summary, 3);
  EXPECT_TRUE(summary[1].starts_with("  fault   size-past-end ")) << summary[1];
  EXPECT_NE(summary[1].find("2 files, 2 times: " + library.PathOf("b-past-end.mp3") + ", " +
                            library.PathOf("sub/e-past-end.mp3")), std::string::npos) << summary[1];
  EXPECT_NE(run.Out.find("  warning duplicate-frame"), std::string::npos);
  // A missing warning would be found at npos, the largest value, and pass this comparison; the
  // check before it rules that out.
  EXPECT_LT(run.Out.find("  fault   padding-not-zero"), run.Out.find("  warning duplicate-frame"));
}

TEST(CheckCommand, JsonLinesAgreeWithInspectAndEndInTheSummary) {
  const FaultyLibrary library;
  const auto run = RunTool({"--check", "--json", "-r", "-j", "3", library.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> lines = Lines(run.Out);
  // Five files and the summary: the clean file has a line too.
  ASSERT_EQ(lines.size(), 6u) << run.Out;
  EXPECT_EQ(lines.back(),
            "{\"summary\":{\"size-past-end\":{\"files\":2,\"count\":2,\"severity\":\"fault\"},"
            "\"padding-not-zero\":{\"files\":1,\"count\":1,\"severity\":\"fault\"},"
            "\"duplicate-frame\":{\"files\":1,\"count\":1,\"severity\":\"warning\"}}}");
  // Each file's findings are those --inspect gives, without the node paths.
  const std::regex nodePath(",\"node\":\\[[0-9,]*\\]");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The path starts after the 9 characters of {"path":" and is used as it stands, which needs a
    // path without JSON escapes.
    const std::string path = line.substr(9, line.find("\",\"findings\"") - 9);
    const auto inspect = RunTool({"--inspect", "--json", path});
    // Takes the last findings key, which follows the layout, and cuts out parts such as
    // ,"node":[0,3]. The newline must go as well, since Lines has already taken it from the other
    // side.
    std::string inspected = std::regex_replace(inspect.Out.substr(inspect.Out.rfind(",\"findings\":[")), nodePath, "");
    inspected.pop_back();  // the newline
    EXPECT_EQ(line.substr(line.find(",\"findings\":[")), inspected)
        << path;
  }
}

TEST(CheckCommand, CleanFilesExitZeroAndUnreadableOnesFault) {
  const FaultyLibrary library;
  const auto clean = RunTool({"--check", library.PathOf("a-clean.mp3")});
  EXPECT_EQ(clean.ExitCode, 0);
  EXPECT_EQ(clean.Out, "checked 1 file: 0 with faults, 0 with warnings, 1 clean\n");
  // The second file was never written. It fails the run although the first one is clean.
  const auto missing = RunTool({"--check", "--json", library.PathOf("a-clean.mp3"), library.PathOf("gone.mp3")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Out.find("{\"kind\":\"unreadable\",\"severity\":\"fault\",\"node_offset\":0,"
                             "\"text\":\"No such file or directory\"}"), std::string::npos) << missing.Out;
  EXPECT_NE(missing.Out.find("{\"summary\":{\"unreadable\":{\"files\":1,\"count\":1,\"severity\":\"fault\"}}}\n"),
            std::string::npos);
}

TEST(CheckCommand, PathNotUtf8KeepsItsBytes) {
  testsupport::TempFolder folder;
  // A lone E9 byte before a dot is not valid UTF-8. In the JSON path it becomes U+FFFD, the bytes
  // EF BF BD, and a path_bytes key follows.
  const std::string path = folder.Write("caf\xe9.mp3", WithAudioAndV1(Tag(3, Frame("TIT2", Latin1("Song")))));
  const auto run = RunTool({"--check", "--json", path});
  EXPECT_NE(run.Out.find("caf\xef\xbf\xbd.mp3\",\"path_bytes\":\""), std::string::npos) << run.Out;
}

TEST(DiffCommand, RetaggedCopyIsOneLine) {
  testsupport::TempFolder folder;
  const Bytes audio = Id3Image().AudioTo(2000).Image;
  const std::string a = folder.Write("a.mp3", Join({Tag(3, Frame("TIT2", Latin1("Song"))), audio}));
  // "Other" is one byte longer than "Song", so the shared audio starts one byte later here and
  // must still count as the same.
  const std::string b = folder.Write("b.mp3", Join({Tag(3, Frame("TIT2", Latin1("Other"))), audio}));
  const auto differ = RunTool({"--diff", a, b});
  EXPECT_EQ(differ.ExitCode, 1);
  EXPECT_TRUE(differ.Out.starts_with("A: " + a + "\nB: " + b + "\n")) << differ.Out;
  EXPECT_NE(differ.Out.find("    text: \"Song\" / \"Other\""), std::string::npos) << differ.Out;
  EXPECT_TRUE(differ.Out.ends_with("\nsame audio, different tags\n")) << differ.Out;
  const auto same = RunTool({"--diff", a, a});
  EXPECT_EQ(same.ExitCode, 0);
  EXPECT_TRUE(same.Out.ends_with("\nsame audio, same tags\n"));
  // A missing file gives exit code 1, as a difference does, so the message on standard error is
  // checked too.
  const auto missing = RunTool({"--diff", a, folder.Join("gone.mp3")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Err.find("gone.mp3"), std::string::npos);
}

}  // namespace
