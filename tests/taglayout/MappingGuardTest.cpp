// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FileMapping.h"
#include "MappingGuard.h"
#include "TempFile.h"

namespace {

using taglayout::FileMapping;
using testsupport::TempFile;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Bytes 1, 2, 3, ... 255, 1, ...: no byte is zero, so a zero read is never the file's.
std::vector<std::uint8_t> NonZeroBytes(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i % 255 + 1);
  return bytes;
}

// What another program does to the file while it is mapped.
void CutShort(const std::string& path, std::size_t length) {
  if (truncate(path.c_str(), static_cast<off_t>(length)) != 0)
    throw std::system_error(errno, std::generic_category(), "truncate");
}

// One read, which the compiler may neither drop nor move.
std::uint8_t ReadByte(const std::uint8_t* address) { return *static_cast<const volatile std::uint8_t*>(address); }

FileMapping OpenMapping(const std::string& path) {
  std::optional<FileMapping> mapping = FileMapping::Open(path);
  if (!mapping) throw std::runtime_error("cannot map " + path);
  return std::move(*mapping);
}

struct CutCase {
  const char* Name;
  std::size_t FileLength;
  std::size_t KeptLength;  // what the file holds once cut
  std::size_t ReadOffset;  // past what is kept
};

class CutFileTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutFileTest, BytesPastTheCutReadAsZerosAndTheMappingSaysSo) {
  const CutCase& c = GetParam();
  const std::vector<std::uint8_t> content = NonZeroBytes(c.FileLength);
  const TempFile file(content);
  const FileMapping mapping = OpenMapping(file.Path());
  CutShort(file.Path(), c.KeptLength);
  EXPECT_EQ(ReadByte(&mapping.Bytes()[c.ReadOffset]), 0);
  EXPECT_TRUE(mapping.Cut());
  // What the file still holds reads as it was.
  for (std::size_t offset = 0; offset < c.KeptLength; offset += 97)
    ASSERT_EQ(ReadByte(&mapping.Bytes()[offset]), content[offset]) << "offset " << offset;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutFileTest,
    ::testing::Values(CutCase{"ToNothingReadAtTheEnd", 3 * kPage, 0, 3 * kPage - 1},
                      CutCase{"ToNothingReadAtTheStart", 3 * kPage, 0, 0},
                      CutCase{"InsideTheFirstPageReadInTheLast", 3 * kPage + 100, 10, 3 * kPage + 99},
                      CutCase{"AtAPageReadJustPastIt", 4 * kPage, 2 * kPage, 2 * kPage},
                      CutCase{"PastTheFaultReadBeforeIt", 4 * kPage, kPage, kPage + 1},
                      // No fault: the kernel fills the page of the new end with zeros.
                      CutCase{"InsideTheLastPage", 2 * kPage + 500, 2 * kPage + 100, 2 * kPage + 300}),
    [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.Name); });

TEST(MappingGuard, ReadsPastTheFaultAndBeforeItStayZerosAndNeedNoSecondFault) {
  const TempFile file(NonZeroBytes(8 * kPage));
  const FileMapping mapping = OpenMapping(file.Path());
  CutShort(file.Path(), 0);
  for (std::size_t page : {5u, 7u, 2u, 6u, 0u}) EXPECT_EQ(ReadByte(&mapping.Bytes()[page * kPage + 3]), 0) << page;
  EXPECT_TRUE(mapping.Cut());
}

TEST(MappingGuard, OnlyTheMappingOfTheCutFileIsCut) {
  const std::vector<std::uint8_t> content = NonZeroBytes(2 * kPage);
  const TempFile cutFile(content);
  const TempFile keptFile(content);
  const FileMapping cut = OpenMapping(cutFile.Path());
  const FileMapping kept = OpenMapping(keptFile.Path());
  CutShort(cutFile.Path(), 0);
  EXPECT_EQ(ReadByte(&cut.Bytes()[kPage]), 0);
  EXPECT_EQ(ReadByte(&kept.Bytes()[kPage]), content[kPage]);
  EXPECT_TRUE(cut.Cut());
  EXPECT_FALSE(kept.Cut());
}

TEST(MappingGuard, FileGrownBackAfterTheCutStaysCutWhereZerosWereRead) {
  const std::vector<std::uint8_t> content = NonZeroBytes(3 * kPage);
  const TempFile file(content);
  const FileMapping mapping = OpenMapping(file.Path());
  CutShort(file.Path(), 0);
  EXPECT_EQ(ReadByte(&mapping.Bytes()[2 * kPage]), 0);
  file.Rewrite(content);
  EXPECT_EQ(ReadByte(&mapping.Bytes()[2 * kPage]), 0);
  EXPECT_TRUE(mapping.Cut());
}

TEST(MappingGuard, MovedMappingStaysGuardedAndReleasedSlotIsTakenAgain) {
  const TempFile file(NonZeroBytes(2 * kPage));
  const TempFile other(NonZeroBytes(2 * kPage));
  FileMapping moved = OpenMapping(file.Path());
  FileMapping target = OpenMapping(other.Path());
  target = std::move(moved);  // releases target's own mapping and its slot
  const FileMapping again = OpenMapping(other.Path());
  EXPECT_FALSE(again.Cut());
  CutShort(file.Path(), 0);
  EXPECT_EQ(ReadByte(&target.Bytes()[kPage]), 0);
  EXPECT_TRUE(target.Cut());
  EXPECT_FALSE(again.Cut());  // a slot freed and taken again starts uncut
  EXPECT_FALSE(moved.Cut());  // a moved-from mapping holds nothing
}

TEST(MappingGuard, AllSlotsTakenRefusesTheMappingUntilOneIsFree) {
  const TempFile file(NonZeroBytes(kPage));
  std::vector<FileMapping> held;
  for (std::size_t i = 0; i < taglayout::kGuardedMappingLimit; ++i) held.push_back(OpenMapping(file.Path()));
  EXPECT_THROW(FileMapping::Open(file.Path()), std::system_error);
  held.pop_back();
  EXPECT_NO_THROW(held.push_back(OpenMapping(file.Path())));
}

TEST(MappingGuard, ThreadsMappingAndCuttingAtOnceEachSeeTheirOwnCut) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 60;
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::vector<std::uint8_t> content = NonZeroBytes(2 * kPage);
      const TempFile file(content);
      for (int round = 0; round < kRounds; ++round) {
        file.Rewrite(content);
        const FileMapping mapping = OpenMapping(file.Path());
        const bool cutThisRound = round % 2 == 0;
        if (cutThisRound) CutShort(file.Path(), 0);
        const std::uint8_t read = ReadByte(&mapping.Bytes()[kPage + 1]);
        if (mapping.Cut() != cutThisRound || read != (cutThisRound ? 0 : content[kPage + 1])) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// Faults scattered over a large file: each one would split the file's mapping if only its
// own page were covered, and the process would run out of mappings (vm.max_map_count).
TEST(MappingGuard, ScatteredFaultsOverALargeFileKeepTheProcessWithinItsMappings) {
  std::size_t mapLimit = 0;
  std::ifstream("/proc/sys/vm/max_map_count") >> mapLimit;
  if (mapLimit == 0 || mapLimit > 200000) GTEST_SKIP() << "vm.max_map_count " << mapLimit;
  const std::size_t pages = mapLimit + 4000;
  const TempFile file(std::vector<std::uint8_t>{});
  CutShort(file.Path(), pages * kPage);  // sparse: nothing is written
  const FileMapping mapping = OpenMapping(file.Path());
  CutShort(file.Path(), 0);
  // Every other page from the end back: each read is a fault of its own.
  for (std::size_t page = pages - 1; page < pages; page -= 2)
    ASSERT_EQ(ReadByte(&mapping.Bytes()[page * kPage]), 0) << page;
  EXPECT_TRUE(mapping.Cut());
}

std::atomic<int> LaterActionCalls{0};
void CountLaterAction(int, siginfo_t*, void*) { ++LaterActionCalls; }

// A program part that installs its own SIGBUS action once a file is mapped: the next
// mapping puts the guard back in front of it, and the action still gets the rest.
TEST(MappingGuard, AnActionInstalledAfterTheGuardIsPutBehindItByTheNextMapping) {
  const TempFile first(NonZeroBytes(2 * kPage));
  const FileMapping earlier = OpenMapping(first.Path());
  struct sigaction later {}, before {};
  later.sa_sigaction = CountLaterAction;
  later.sa_flags = SA_SIGINFO;
  sigaction(SIGBUS, &later, &before);

  const TempFile second(NonZeroBytes(2 * kPage));
  const FileMapping mapping = OpenMapping(second.Path());
  CutShort(second.Path(), 0);
  EXPECT_EQ(ReadByte(&mapping.Bytes()[kPage + 1]), 0);
  EXPECT_TRUE(mapping.Cut());
  raise(SIGBUS);
  EXPECT_EQ(LaterActionCalls.load(), 1);
  sigaction(SIGBUS, &before, nullptr);
}

// What happens to a fault that no guard claims; the guard is installed by then.
enum class OtherFault { UnguardedMappingCutShort, SignalSentByTheProcess };

// The file is made, and its name removed, inside the process that dies, so that a death
// test leaves nothing behind: the child ends before any destructor runs.
void RaiseOtherFault(OtherFault fault) {
  const TempFile file(NonZeroBytes(2 * kPage));
  const FileMapping guarded = OpenMapping(file.Path());
  const int fd = open(file.Path().c_str(), O_RDWR | O_CLOEXEC);
  std::filesystem::remove(file.Path());
  if (fault == OtherFault::SignalSentByTheProcess) {
    raise(SIGBUS);
    return;
  }
  const auto* raw = static_cast<const std::uint8_t*>(mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fd, 0));
  if (ftruncate(fd, 0) != 0) return;
  close(fd);
  ReadByte(raw + kPage);
}

class OtherFaultTest : public ::testing::TestWithParam<OtherFault> {
 protected:
  // Each death test runs in a fresh process, so that the guard installed there finds the
  // action the test set before it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The action a test puts in place before any guard exists.
void ExitThree(int, siginfo_t*, void*) { _exit(3); }

TEST_P(OtherFaultTest, EndsTheProcessAsWithoutTheGuard) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's handler came first; it still reports the fault and ends the run.
  EXPECT_DEATH(RaiseOtherFault(GetParam()), "AddressSanitizer: BUS");
#else
  EXPECT_EXIT(RaiseOtherFault(GetParam()), ::testing::KilledBySignal(SIGBUS), "");
#endif
}

TEST_P(OtherFaultTest, GoesToTheActionInPlaceBeforeTheGuard) {
  const auto withOwnAction = [] {
    struct sigaction action {};
    action.sa_sigaction = ExitThree;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGBUS, &action, nullptr);
    RaiseOtherFault(GetParam());
  };
  EXPECT_EXIT(withOwnAction(), ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, OtherFaultTest,
                         ::testing::Values(OtherFault::UnguardedMappingCutShort, OtherFault::SignalSentByTheProcess),
                         [](const ::testing::TestParamInfo<OtherFault>& param) {
                           return std::string(param.param == OtherFault::UnguardedMappingCutShort
                                                  ? "UnguardedMappingCutShort"
                                                  : "SignalSentByTheProcess");
                         });

}  // namespace
