#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "Id3Image.h"
#include "TempFile.h"
#include "TerminalText.h"

extern char** environ;

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;

constexpr std::size_t kColumns = 90;  // the values start near column 70

struct TerminalRun {
  int ExitCode = -1;
  std::string Screen;  // what the tool wrote to its terminal
};

// Runs the built tool with stdout on a raw pseudo-terminal of kColumns columns (raw, so
// '\n' arrives as it was written) and stderr on the same terminal.
TerminalRun RunOnTerminal(std::vector<std::string> args) {
  termios raw{};
  cfmakeraw(&raw);
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = 24;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, &raw, &size) != 0) {
    ADD_FAILURE() << "openpty failed";
    return {};
  }
  args.insert(args.begin(), ORVALIS_TAGS_PATH);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addclose(&actions, slave);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  TerminalRun run;
  if (spawned != 0) {
    close(master);
    ADD_FAILURE() << "cannot start " << ORVALIS_TAGS_PATH;
    return run;
  }
  // Read while the tool writes, so a full terminal buffer cannot stall it; EIO is the end.
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) run.Screen.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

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
  for (int i = 0; i < 30; ++i) japanese.insert(japanese.end(), {0xE6, 0x97, 0xA5});  // 日
  Bytes latin = {0x00};  // encoding: ISO-8859-1
  latin.insert(latin.end(), 100, 'x');
  return Id3Image().V2Header(3).Frame("TIT2", latin).Frame("TALB", japanese).PadTo(600).V1Block(
      "Song", "", "", "", "", 0, 0);
}

TEST(TerminalOutput, TableLinesAreCutToTheTerminalWidth) {
  const TempFile mp3(LongValuesMp3());
  const TerminalRun run = RunOnTerminal({mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Screen;
  const std::vector<std::string> lines = Lines(run.Screen);
  ASSERT_EQ(lines.size(), 5u) << run.Screen;  // path, headings, ID3v1 title, two frames
  EXPECT_EQ(lines[0], mp3.Path());
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(cli::DisplayWidth(lines[i]), kColumns) << lines[i];
  EXPECT_EQ(lines[3].substr(lines[3].size() - 4), "x\xe2\x80\xa6") << lines[3];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 6), "\xe6\x97\xa5\xe2\x80\xa6") << lines[4];
}

TEST(TerminalOutput, WideAndJsonKeepLinesWhole) {
  const TempFile mp3(LongValuesMp3());
  const TerminalRun wide = RunOnTerminal({"--wide", mp3.Path()});
  EXPECT_EQ(wide.ExitCode, 0) << wide.Screen;
  EXPECT_NE(wide.Screen.find(std::string(100, 'x') + "\n"), std::string::npos) << wide.Screen;
  EXPECT_EQ(wide.Screen.find("\xe2\x80\xa6"), std::string::npos);
  const TerminalRun json = RunOnTerminal({"--json", mp3.Path()});
  EXPECT_NE(json.Screen.find(std::string(100, 'x') + "\""), std::string::npos) << json.Screen;
}

TEST(TerminalOutput, ExportToDashRefusesATerminal) {
  const TempFile mp3(LongValuesMp3());
  const TerminalRun run = RunOnTerminal({"--export", "TIT2", "--output", "-", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Screen.find("xxx"), std::string::npos) << run.Screen;
  EXPECT_NE(run.Screen.find("not writing a frame's bytes to a terminal"), std::string::npos) << run.Screen;
}

}  // namespace
