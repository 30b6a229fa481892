// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ListingRun.h"
#include "Id3Image.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFolder;
using testsupport::TextBytes;

using RunResult = testsupport::ProgramRun;

// Runs the built tool to its end, stdin read from the file standardInput when one is named.
RunResult RunTool(const std::vector<std::string>& args, const std::string& standardInput = "") {
  // The program comes first, then its arguments in the given order.
  std::vector<std::string> command = {ORVALIS_TAGS_PATH};
  command.insert(command.end(), args.begin(), args.end());
  testsupport::RunLimits limits;
  limits.StandardInput = standardInput;
  return testsupport::RunProgram(command, limits);
}

std::string ReadText(const std::string& path) {
  // Read in binary, so the bytes arrive unchanged. A file that can't be opened gives an empty
  // string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes TextBody(const std::string& text) {
  Bytes body(1 + text.size(), 0x00);  // encoding ISO-8859-1, then the text
  std::copy(text.begin(), text.end(), body.begin() + 1);
  return body;
}

// The index-th of a set of songs that differ in version, frames and body sizes; some
// bodies are longer than a row shows.
Bytes Song(std::size_t index) {
  // Even indexes make ID3v2.3 tags, odd ones ID3v2.4. The same version has to go to each Frame
  // call below.
  const auto version = static_cast<std::uint8_t>(3 + index % 2);
  Id3Image image;
  image.V2Header(version).Frame("TIT2", TextBody("Song " + std::to_string(index)), version);
  image.Frame("TPE1", {0x01, 0xFF, 0xFE, 'A', 0x00, 0xE9, 0x00}, version);  // UTF-16 with mark: "Aé"
  // The remainder is taken before the 200 is added, so sizes run from 200 to 3199 bytes: index 1
  // gives 237, index 100 gives 900.
  Bytes picture(200 + index * 37 % 3000);
  // The cast keeps the low eight bits; adding index makes the bytes differ from song to song.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 31 + index);
  image.Frame("APIC", picture, version).Frame("COMM", TextBody("eng comment " + std::to_string(index)), version);
  // The ID3v1 block goes on last, after the padding, since it has to end the file.
  return image.PadTo(image.size() + 256).V1Block("V1 " + std::to_string(index), "", "", "", "", 0, 0).Image;
}

// So many frames that its JSON line and its table outgrow the 64 KiB output buffer.
Bytes ManyFramesSong() {
  Id3Image image;
  image.V2Header(3);
  // The texts are numbered, so a lost, repeated or swapped record changes the output.
  for (int i = 0; i < 3000; ++i) image.Frame("TXXX", TextBody("value " + std::to_string(i)));
  return image.PadTo(image.size() + 600).Image;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    // Without another newline find returns npos, which min turns into the end of the text. So a
    // last line without a newline is kept, an empty line in the middle gives an empty string, and
    // a final newline adds nothing.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The "path" of each JSON line; the paths below need no escape.
std::vector<std::string> ListedPaths(const std::string& json) {
  std::vector<std::string> paths;
  for (const std::string& line : Lines(json)) {
    // 9 is the length of the opening {"path":" that each line must start with, so start is the
    // first character of the path.
    const std::size_t start = line.find("{\"path\":\"") == 0 ? 9 : std::string::npos;
    if (start == std::string::npos) {
      // A line of another shape leaves a marker in the result instead of being skipped, so the
      // comparison fails and shows its beginning.
      paths.push_back("not a line of ours: " + line.substr(0, 40));
      continue;
    }
    paths.push_back(line.substr(start, line.find('"', start) - start));
  }
  return paths;
}

// root holds MP3s in both cases, a text file, a folder with its own, links to a file and to
// a folder outside, a dangling link and a FIFO.
struct Library {
  Library() {
    std::filesystem::create_directories(Folder.Join("root/sub"));
    std::filesystem::create_directories(Folder.Join("root/sub2"));
    std::filesystem::create_directories(Folder.Join("outside"));
    // The contents are all alike because these tests compare only paths.
    for (const char* name : {"root/b.mp3", "root/A.MP3", "root/c.txt", "root/sub/a.mp3", "root/sub2/z.Mp3", "outside/x.mp3"})
      Folder.Write(name, Song(1));
    std::filesystem::create_symlink(Folder.Join("outside/x.mp3"), Folder.Join("root/link-file.mp3"));
    std::filesystem::create_directory_symlink(Folder.Join("outside"), Folder.Join("root/link-dir"));
    // The target is never created.
    std::filesystem::create_symlink(Folder.Join("nowhere.mp3"), Folder.Join("root/dangling.mp3"));
    // The name ends in .mp3, so only its type can keep it out of the list. Opening a FIFO to read
    // waits for a writer, and there is none here, so a tool that opened it would hang.
    mkfifo(Folder.Join("root/pipe.mp3").c_str(), 0600);
  }
  std::string Root() const { return Folder.Join("root"); }
  // Keeps the order of the names, since the tests compare order as well as content.
  std::vector<std::string> Under(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(Root() + "/" + name);
    return paths;
  }
  TempFolder Folder;
};

TEST(Recursive, ListsMp3FilesOfEveryFolderInNameOrder) {
  const Library library;
  const RunResult run = RunTool({"--json", "-r", library.Root()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The dangling link, the FIFO and the text file are passed over without a message.
  EXPECT_EQ(run.Err, "");
  // Byte order puts capitals first; the link to a file is listed, the one to a folder is not.
  EXPECT_EQ(ListedPaths(run.Out), library.Under({"A.MP3", "b.mp3", "link-file.mp3", "sub/a.mp3", "sub2/z.Mp3"}));
}

// The linked folder's file takes its place in name order: "link-dir" sorts before "link-file".
TEST(Recursive, FollowsLinksToFoldersOnlyWhenAsked) {
  const Library library;
  const RunResult run = RunTool({"--json", "-r", "-L", library.Root()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ListedPaths(run.Out),
            library.Under({"A.MP3", "b.mp3", "link-dir/x.mp3", "link-file.mp3", "sub/a.mp3", "sub2/z.Mp3"}));
}

// Compared with the plain walk, only c.txt is added; the dangling link stays out as well.
TEST(Recursive, AllFilesListsEveryRegularFileButNoFifo) {
  const Library library;
  const RunResult run = RunTool({"--json", "-r", "--all-files", library.Root()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ListedPaths(run.Out),
            library.Under({"A.MP3", "b.mp3", "c.txt", "link-file.mp3", "sub/a.mp3", "sub2/z.Mp3"}));
}

TEST(Recursive, PathsKeepTheGivenOrderAndNamedFilesNeedNoSuffix) {
  const Library library;
  // sub2 is given before sub, against name order. c.txt is listed because it is named itself, and
  // the slash at the end of "sub/" must not be doubled in the paths.
  const RunResult run = RunTool({"--json", "-r", library.Root() + "/sub2", library.Root() + "/c.txt",
                                 library.Root() + "/sub/"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ListedPaths(run.Out), library.Under({"sub2/z.Mp3", "c.txt", "sub/a.mp3"}));
}

TEST(Recursive, LinkBackToAnEnclosingFolderIsReportedNotWalkedAgain) {
  const Library library;
  // The link leads from sub up to root, so the walk goes sub, sub/up (root itself) and then
  // sub/up/sub, which is the folder it started from.
  std::filesystem::create_directory_symlink(library.Root(), library.Root() + "/sub/up");
  const RunResult run = RunTool({"--json", "-r", "-L", library.Root() + "/sub"});
  // The loop makes the run fail, but the files found on the way are still listed.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "orvalis-tags: " + library.Root() + "/sub/up/sub: a folder that holds it, not walked again\n");
  EXPECT_EQ(ListedPaths(run.Out), library.Under({"sub/a.mp3", "sub/up/A.MP3", "sub/up/b.mp3", "sub/up/link-dir/x.mp3",
                                                 "sub/up/link-file.mp3", "sub/up/sub2/z.Mp3"}));
}

TEST(Recursive, WithoutItAFolderIsRefusedAsBefore) {
  const Library library;
  const RunResult run = RunTool({"--json", library.Root()});
  EXPECT_EQ(run.ExitCode, 1);
  // The message carries both the system's error text and the read status, -1.
  EXPECT_NE(run.Err.find("Is a directory (タグの読み込み時にエラーが発生しました(-1)。)"), std::string::npos) << run.Err;
}

TEST(FilesFrom, ListsEachLineAfterTheFilesSkippingEmptyOnes) {
  const TempFolder folder;
  const std::string a = folder.Write("a.mp3", Song(1)), b = folder.Write("b.mp3", Song(2)),
                    c = folder.Write("c.mp3", Song(3));
  // b is named twice and must be listed twice.
  const std::string list = folder.Write("list.txt", TextBytes(b + "\n\n" + a + "\n" + b));  // no final newline
  const RunResult run = RunTool({"--json", c, "--files-from", list});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ListedPaths(run.Out), (std::vector<std::string>{c, b, a, b}));
  // With "-" the list comes from standard input. The expected output is that of the same paths
  // given as arguments.
  EXPECT_EQ(RunTool({"--json", "--files-from", "-"}, list).Out, RunTool({"--json", b, a, b}).Out);
}

TEST(FilesFrom, NullSeparatedPathsMayHoldNewlines) {
  const TempFolder folder;
  const std::string odd = folder.Write("two\nlines.mp3", Song(1)), plain = folder.Write("plain.mp3", Song(2));
  // '\0' is added as a char; the literal "\0" would count as an empty string and add nothing. The
  // zero after the last path ends that path and must not start an empty one.
  std::string listText = odd + '\0' + plain + '\0';
  const std::string list = folder.Write("list", TextBytes(listText));
  const RunResult run = RunTool({"--json", "--files-from", list, "--null"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, RunTool({"--json", odd, plain}).Out);
  // The newline in the path is escaped in the JSON, so there are still just two lines.
  EXPECT_EQ(Lines(run.Out).size(), 2u);
}

TEST(FilesFrom, WalksTheFoldersItNamesWithRecursive) {
  const Library library;
  // The list lies beside root, not inside it, so the walk can't come across it.
  const std::string list = library.Folder.Write("list", TextBytes(library.Root() + "/sub\n"));
  const RunResult run = RunTool({"--json", "-r", "--files-from", list});
  EXPECT_EQ(ListedPaths(run.Out), library.Under({"sub/a.mp3"}));
}

TEST(FilesFrom, ListThatCannotBeReadIsReportedInItsPlace) {
  const TempFolder folder;
  const std::string a = folder.Write("a.mp3", Song(1));
  // The missing list must not stop the file named before it from being listed.
  const RunResult run = RunTool({"--json", a, "--files-from", folder.Join("missing")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "orvalis-tags: " + folder.Join("missing") + ": No such file or directory\n");
  EXPECT_EQ(ListedPaths(run.Out), std::vector<std::string>{a});
}

// A few hundred files read eight at a time: the same bytes on stdout and stderr as one at a
// time, with a missing file, a short one and one whose output outgrows the buffer among them.
TEST(Jobs, OutputIsThatOfOneJobByteForByte) {
  const TempFolder folder;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < 300; ++i) {
    if (i == 150) paths.push_back(folder.Join("missing.mp3"));
    if (i == 151) paths.push_back(folder.Write("short.mp3", Bytes(100, 0)));
    if (i == 152) paths.push_back(folder.Write("many.mp3", ManyFramesSong()));
    paths.push_back(folder.Write("song-" + std::to_string(i) + ".mp3", Song(i)));
  }
  for (const std::vector<std::string>& mode : {std::vector<std::string>{"--json"}, std::vector<std::string>{},
                                               std::vector<std::string>{"--json", "--data"}}) {
    const auto withJobs = [&](const std::string& jobs) {
      std::vector<std::string> args = mode;
      args.push_back(jobs);
      args.insert(args.end(), paths.begin(), paths.end());
      return args;
    };
    const RunResult single = RunTool(withJobs("-j1"));
    EXPECT_EQ(single.ExitCode, 1);
    EXPECT_EQ(std::count(single.Err.begin(), single.Err.end(), '\n'), 2) << single.Err;
    EXPECT_GT(single.Out.size(), 300u * 1000u);
    for (const std::string jobs : {"-j4", "--jobs=8", "-j15"}) {
      const RunResult parallel = RunTool(withJobs(jobs));
      EXPECT_EQ(parallel.ExitCode, 1) << jobs;
      EXPECT_EQ(parallel.Err, single.Err) << jobs;
      EXPECT_TRUE(parallel.Out == single.Out) << jobs;
      // Into a regular file, where each write is taken whole, as into the pipe.
      std::vector<std::string> command = {"/bin/sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh",
                                          folder.Join("out.txt"), ORVALIS_TAGS_PATH};
      const std::vector<std::string> args = withJobs(jobs);
      command.insert(command.end(), args.begin(), args.end());
      const RunResult toFile = testsupport::RunProgram(command);
      EXPECT_EQ(toFile.ExitCode, 1) << jobs;
      EXPECT_TRUE(ReadText(folder.Join("out.txt")) == single.Out) << jobs;
    }
  }
}

// Into a file opened to append, and into one whose disk fills midway: every -j appends the
// same bytes after what the file held, and stops at the same byte with the failure told.
TEST(Jobs, AppendedAndFilledFilesGetOneJobsBytes) {
  const TempFolder folder;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < 400; ++i) paths.push_back(folder.Write("song-" + std::to_string(i) + ".mp3", Song(i)));
  paths.insert(paths.begin() + 200, folder.Write("many.mp3", ManyFramesSong()));
  const std::string out = folder.Join("out.jsonl");
  const auto runInto = [&](const std::string& redirection, const std::string& jobs, const testsupport::RunLimits& limits) {
    std::vector<std::string> command = {"/bin/sh", "-c", "out=$1; shift; exec \"$@\" " + redirection + " \"$out\"", "sh",
                                        out, ORVALIS_TAGS_PATH, "--json", jobs};
    command.insert(command.end(), paths.begin(), paths.end());
    return testsupport::RunProgram(command, limits);
  };
  std::vector<std::string> args = {"--json", "-j1"};
  args.insert(args.end(), paths.begin(), paths.end());
  const std::string whole = RunTool(args).Out;
  constexpr std::size_t kRoom = 150000;
  ASSERT_GT(whole.size(), 4 * kRoom);
  for (const std::string jobs : {"-j1", "-j4", "-j15"}) {
    std::ofstream(out, std::ios::binary) << "kept\n";
    const RunResult appended = runInto(">>", jobs, {});
    EXPECT_EQ(appended.ExitCode, 0) << jobs << appended.Err;
    EXPECT_TRUE(ReadText(out) == "kept\n" + whole) << jobs;

    testsupport::RunLimits full;
    full.FileSizeLimit = kRoom;
    const RunResult cut = runInto(">", jobs, full);
    EXPECT_EQ(cut.ExitCode, 1) << jobs;
    EXPECT_EQ(cut.Err, "orvalis-tags: the output could not be written\n") << jobs;
    EXPECT_TRUE(ReadText(out) == whole.substr(0, kRoom)) << jobs;
  }
}

TEST(Jobs, DefaultGrowsWithTheFilesFromFourToTheCores) {
  struct Case { std::size_t Files, Cores, Jobs; };
  for (const Case& c : {Case{0, 15, 4}, Case{1, 15, 4}, Case{400, 15, 4}, Case{401, 15, 5}, Case{1000, 15, 10},
                        Case{1001, 15, 11}, Case{100000, 15, 15}, Case{1000, 2, 2}, Case{1000, 1, 1}, Case{1000, 0, 1}})
    EXPECT_EQ(cli::DefaultListingJobs(c.Files, c.Cores), c.Jobs) << c.Files << " files on " << c.Cores << " cores";
}

bool UnderAddressSanitizer() { return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr; }

// 64 threads' stacks do not fit the address space left: the threads that start read the
// files, in order, and the refusal is told once. Memory may run short for a file too: it is
// reported, and the others are listed as one job lists them.
TEST(Jobs, ThreadsTheSystemRefusesLeaveTheFilesToThoseThatStarted) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory does not run under an address-space limit";
  const TempFolder folder;
  for (std::size_t i = 0; i < 4000; ++i) folder.Write("song-" + std::to_string(i) + ".mp3", Song(i % 50));
  const RunResult single = RunTool({"--json", "-j1", "-r", folder.Path()});
  ASSERT_EQ(single.ExitCode, 0) << single.Err;
  testsupport::RunLimits limits;
  limits.AddressSpaceLimit = 250000ull * 1024;
  const RunResult run = testsupport::RunProgram({ORVALIS_TAGS_PATH, "--json", "-j64", "-r", folder.Path()}, limits);
  EXPECT_EQ(run.Signal, 0) << run.Err;
  EXPECT_NE(run.Err.find("threads could not be started"), std::string::npos) << run.Err;
  const std::vector<std::string> all = Lines(single.Out), listed = Lines(run.Out);
  std::size_t reported = 0;
  for (std::size_t at = run.Err.find(": out of memory\n"); at != std::string::npos;
       at = run.Err.find(": out of memory\n", at + 1))
    ++reported;
  // Files that not even their message found memory for are counted in one line.
  const std::string countedText = "orvalis-tags: out of memory: ";
  if (const std::size_t at = run.Err.find(countedText); at != std::string::npos)
    reported += std::stoul(run.Err.substr(at + countedText.size()));
  EXPECT_EQ(run.ExitCode, reported == 0 ? 0 : 1) << run.Err;
  EXPECT_EQ(listed.size() + reported, all.size()) << run.Err.substr(run.Err.size() > 3000 ? run.Err.size() - 3000 : 0);
  // Each listed line is one job's line, in one job's order.
  std::size_t matched = 0;
  for (const std::string& line : all)
    if (matched < listed.size() && listed[matched] == line) ++matched;
  EXPECT_EQ(matched, listed.size());
}

// Eight processes append to one file at once, as xargs -P runs them: each line leaves in one
// write, so none is torn, though each process writes several times the output buffer.
TEST(Jobs, LinesStayWholeWhenProcessesAppendToOneFile) {
  const TempFolder folder;
  std::string listText;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < 320; ++i) {
    paths.push_back(folder.Write("song-" + std::to_string(i) + ".mp3", Song(i * 7)));
    listText += paths.back() + '\0';
  }
  const std::string list = folder.Write("list", TextBytes(listText));
  const std::string out = folder.Join("all.jsonl");
  // 320 paths in groups of 40 make eight processes, and -P 8 lets them all run together. After sh
  // -c the first extra argument is $0, so that is the tool, $1 the list and $2 the output. The
  // shell opens the output once for appending and the processes inherit it, so each write goes to
  // the current end of the file.
  const RunResult run = testsupport::RunProgram({"/bin/sh", "-c",
                                    "xargs -0 -n 40 -P 8 \"$0\" --json < \"$1\" >> \"$2\"", ORVALIS_TAGS_PATH, list, out});
  // xargs returns 0 only if every process it started did.
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  std::vector<std::string> expected = paths;
  std::vector<std::string> listed = ListedPaths(ReadText(out));
  // The processes finish in no fixed order, so both sides are sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
  // The reference is one process that lists all the files itself.
  std::vector<std::string> wholeLines = Lines(RunTool([&] {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), paths.begin(), paths.end());
    return args;
  }()).Out);
  std::vector<std::string> appendedLines = Lines(ReadText(out));
  std::sort(wholeLines.begin(), wholeLines.end());
  std::sort(appendedLines.begin(), appendedLines.end());
  // EXPECT_TRUE on the comparison prints only this message when it fails; EXPECT_EQ would print
  // the lines as well.
  EXPECT_TRUE(appendedLines == wholeLines) << "a line was torn or mixed with another";
}

}  // namespace
