// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "OrderedOutput.h"
#include "TempFile.h"

namespace {

using libraryscan::FileOutput;
using libraryscan::OrderedOutput;
using libraryscan::OutputChannel;

// Both channels write to one file, so the order of texts and messages shows in it.
class OneFile {
 public:
  OneFile() : Path(Folder.Join("out")), Fd(open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
  ~OneFile() { close(Fd); }
  std::string Text() const {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testsupport::TempFolder Folder;
  std::string Path;
  int Fd;
};

libraryscan::FileOutput Output(std::string message, std::string text, bool table = false) {
  return libraryscan::FileOutput{std::move(message), std::move(text), table};
}

// What file index writes in the tests below: texts of every size about the buffer's, some
// larger than it, a message now and then.
libraryscan::FileOutput VariedOutput(std::size_t index) {
  const std::size_t sizes[] = {1, 700, 5400, libraryscan::kOutputBufferSize - 3, libraryscan::kOutputBufferSize + 11, 20000};
  std::string text(sizes[index * 7 % std::size(sizes)], static_cast<char>('a' + index % 26));
  text += std::to_string(index) + "\n";
  return Output(index % 13 == 5 ? "m" + std::to_string(index) + "\n" : "", std::move(text));
}

std::string VariedText(std::size_t files) {
  std::string expected;
  for (std::size_t i = 0; i < files; ++i) {
    const FileOutput output = VariedOutput(i);
    expected += output.Message + output.Text;
  }
  return expected;
}

// Six threads finish the files in the order they claim them, and every one waits for room.
// Every third output is handed over; the others are lent, kept by their thread until written.
void WriteVaried(OrderedOutput& output, std::size_t files) {
  std::atomic<std::size_t> next{0};
  std::vector<std::deque<std::pair<std::size_t, FileOutput>>> lentBy(6);
  const auto work = [&](std::deque<std::pair<std::size_t, FileOutput>>& lent) {
    for (std::size_t index = next++; index < files; index = next++) {
      if (!output.WaitForRoom(index)) return;
      while (!lent.empty() && output.Written(lent.front().first)) lent.pop_front();
      if (index % 3 == 0)
        output.Complete(index, VariedOutput(index));
      else
        output.Lend(index, lent.emplace_back(index, VariedOutput(index)).second);
    }
  };
  std::vector<std::jthread> threads;
  for (auto& lent : lentBy) threads.emplace_back(work, std::ref(lent));
}

TEST(OrderedOutput, FilesFinishedInAnyOrderAreWrittenInTheirs) {
  OneFile file;
  libraryscan::OutputChannel text(file.Fd), messages(file.Fd);
  std::string expected;
  {
    libraryscan::OrderedOutput output(text, messages, 16);
    constexpr std::size_t kFiles = 400;
    std::vector<std::size_t> order(kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) order[i] = i;
    // Shuffled within blocks of the window, as threads a little apart finish them.
    std::mt19937 random(7);
    for (std::size_t start = 0; start < kFiles; start += 16)
      std::shuffle(order.begin() + static_cast<std::ptrdiff_t>(start),
                   order.begin() + static_cast<std::ptrdiff_t>(start + 16), random);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t at = next++; at < kFiles; at = next++) {
        const std::size_t index = order[at];
        ASSERT_TRUE(output.WaitForRoom(index));
        output.Complete(index, Output(index % 7 == 0 ? "m" + std::to_string(index) + "\n" : "",
                                      "t" + std::to_string(index) + "\n"));
      }
    };
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    threads.clear();
    EXPECT_TRUE(output.Finish());
    for (std::size_t i = 0; i < kFiles; ++i)
      expected += (i % 7 == 0 ? "m" + std::to_string(i) + "\n" : "") + "t" + std::to_string(i) + "\n";
  }
  EXPECT_EQ(file.Text(), expected);
}

TEST(OrderedOutput, TextWrittenEarlyWaitsForTheFilesBeforeIt) {
  OneFile file;
  libraryscan::OutputChannel text(file.Fd), messages(file.Fd);
  libraryscan::OrderedOutput output(text, messages, 4);
  const std::string longText(libraryscan::kOutputBufferSize + 10, 'x');
  std::jthread second([&] {
    libraryscan::FileOutput grown = Output("second's message\n", longText, true);
    output.WriteEarly(1, grown);
    EXPECT_EQ(grown.Text, "");
    output.Complete(1, Output("", "end of second\n", true));
  });
  output.Complete(0, Output("", "first\n", true));
  second.join();
  output.Complete(2, Output("", "third\n", true));
  EXPECT_TRUE(output.Finish());
  // A table is set apart from the one before by one empty line, however it was written.
  EXPECT_EQ(file.Text(), "first\nsecond's message\n\n" + longText + "end of second\n\nthird\n");
}

TEST(OrderedOutput, TablesAroundAFileWithoutTextHaveOneEmptyLineBetween) {
  OneFile file;
  libraryscan::OutputChannel text(file.Fd), messages(file.Fd);
  libraryscan::OrderedOutput output(text, messages, 4);
  output.Complete(2, Output("", "c\n", true));
  output.Complete(1, Output("b: not read\n", ""));
  output.Complete(0, Output("", "a\n", true));
  EXPECT_TRUE(output.Finish());
  EXPECT_EQ(file.Text(), "a\nb: not read\n\nc\n");
}

TEST(OrderedOutput, FailedOutputStopsTheWaitingAndIsReported) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads: a write fails with EPIPE once SIGPIPE is ignored
  signal(SIGPIPE, SIG_IGN);
  libraryscan::OutputChannel text(fds[1]), messages(fds[1]);
  libraryscan::OrderedOutput output(text, messages, 2);
  output.Complete(0, Output("", std::string(libraryscan::kOutputBufferSize, 'x')));
  EXPECT_FALSE(output.WaitForRoom(5));
  EXPECT_FALSE(output.Finish());
  close(fds[1]);
  signal(SIGPIPE, SIG_DFL);
}

// A reader slower than the writers: the writes block while files keep being gathered, and
// the pipe still receives every text and message in the files' order.
TEST(OrderedOutput, PipeReadSlowlyGetsEveryTextInOrder) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string received;
  std::jthread reader([&] {
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(n));
      if (received.size() % 8 == 0) std::this_thread::yield();
    }
  });
  constexpr std::size_t kFiles = 600;
  {
    OutputChannel text(fds[1]), messages(fds[1]);
    OrderedOutput output(text, messages, 64);
    WriteVaried(output, kFiles);
    EXPECT_TRUE(output.Finish());
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_TRUE(received == VariedText(kFiles));
}

// A file opened to append keeps what it held, and the texts follow it in order.
TEST(OrderedOutput, AppendedFileKeepsItsTextAndGetsTheFilesInOrder) {
  OneFile file;
  ASSERT_EQ(write(file.Fd, "before\n", 7), 7);
  const int appending = open(file.Path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  constexpr std::size_t kFiles = 300;
  {
    OutputChannel text(appending), messages(appending);
    OrderedOutput output(text, messages, 32);
    WriteVaried(output, kFiles);
    EXPECT_TRUE(output.Finish());
  }
  close(appending);
  EXPECT_TRUE(file.Text() == "before\n" + VariedText(kFiles));
}

// The disk fills midway: what was written is the output's beginning, byte for byte, nothing
// after the failed write is, and the threads are told to stop.
TEST(OrderedOutput, WriteFailingMidwayLeavesTheBeginningAndStopsTheRest) {
  OneFile file;
  constexpr std::size_t kFiles = 400, kRoom = 300000;
  const std::string expected = VariedText(kFiles);
  ASSERT_GT(expected.size(), 4 * kRoom);
  {
    const testsupport::FileSizeLimit limit(kRoom);
    OutputChannel text(file.Fd), messages(file.Fd);
    OrderedOutput output(text, messages, 32);
    WriteVaried(output, kFiles);
    EXPECT_FALSE(output.WaitForRoom(kFiles + 100));
    EXPECT_FALSE(output.Finish());
  }
  EXPECT_TRUE(file.Text() == expected.substr(0, kRoom));
}

}  // namespace
