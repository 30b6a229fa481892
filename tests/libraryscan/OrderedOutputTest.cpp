// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
