// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AtomicWrite.h"
#include "FileSizeLimit.h"
#include "TempFile.h"

// Every umask() of this program is counted: a call would change the mode of files that other
// threads create meanwhile.
namespace {
// Real files in a temporary folder show what WriteFileAtomically does: the tests call it, then
// compare its result with the bytes, the mode and the number of entries found on disk afterwards.
// ReadAll, WriteAll and ModeOf reach the disk without the function under test, so they serve as an
// independent witness. The count here is shared by the whole program, and so are the umask and the
// current folder that some tests change; those tests put both back before they check anything.
std::atomic<int> UmaskCalls{0};
}  // namespace

// Having the C library's name, this definition takes its place for calls from the program. The raw
// system call still sets the mask and returns the old one; calling umask() here would recurse.
extern "C" mode_t umask(mode_t mask) {
  ++UmaskCalls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using tagread::WriteResult;
using testsupport::TempFolder;

// A file that cannot be opened reads as no bytes, so a comparison with expected content fails
// instead of throwing.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
  // regular file compares as plain 0644.
  return status.st_mode & 07777;
}

TEST(WriteFileAtomically, CreatesTheFileWithTheUsualMode) {
  TempFolder folder;
  const std::string target = folder.Join("out.jpg");
  // The mode is predictable only under a known mask: 0666 without 022 leaves 0644.
  const mode_t mask = umask(022);
  const auto outcome = tagread::WriteFileAtomically(target, Bytes{1, 2, 3});
  umask(mask);
  EXPECT_EQ(outcome.Result, WriteResult::Written);
  EXPECT_EQ(ReadAll(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(ModeOf(target), 0644u);
  // One entry means that the target is there and no temporary stayed beside it.
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WriteFileAtomically, UsualModeComesFromTheKernelWithoutTouchingTheUmask) {
  TempFolder folder;
  const mode_t mask = umask(027);
  // Read after the test's own umask() call and again before the restoring one, so the difference
  // holds only calls made during the write. The expected mode is 0666 without 027, which is 0640.
  const int callsBefore = UmaskCalls;
  const auto outcome = tagread::WriteFileAtomically(folder.Join("out.jpg"), Bytes{1});
  const int callsDuring = UmaskCalls - callsBefore;
  umask(mask);
  EXPECT_EQ(outcome.Result, WriteResult::Written);
  EXPECT_EQ(callsDuring, 0);
  EXPECT_EQ(ModeOf(folder.Join("out.jpg")), 0640u);
}

TEST(WriteFileAtomically, ReplacesAnExistingFileWholeAndKeepsItsMode) {
  TempFolder folder;
  const std::string target = folder.Join("out.bin");
  // The old content is longer than the new, so writing over it without truncating would leave 99
  // old bytes behind.
  WriteAll(target, Bytes(100, 'x'));
  chmod(target.c_str(), 0600);
  EXPECT_EQ(tagread::WriteFileAtomically(target, Bytes{7}).Result, WriteResult::Written);
  EXPECT_EQ(ReadAll(target), (Bytes{7}));
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WriteFileAtomically, NewFileGetsTheModeItIsGiven) {
  TempFolder folder;
  const std::string target = folder.Join("settings.ini");
  EXPECT_EQ(tagread::WriteFileAtomically(target, std::string_view("[a]\n"), 0600).Result, WriteResult::Written);
  EXPECT_EQ(ReadAll(target), (Bytes{'[', 'a', ']', '\n'}));
  EXPECT_EQ(ModeOf(target), 0600u);
}

TEST(WriteFileAtomically, RelativePathIsWrittenInTheCurrentFolder) {
  TempFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const auto outcome = tagread::WriteFileAtomically("out.bin", Bytes{4});
  // The folder is process-wide state: it goes back before the checks and before TempFolder goes
  // out of scope.
  std::filesystem::current_path(before);
  EXPECT_EQ(outcome.Result, WriteResult::Written);
  EXPECT_EQ(ReadAll(folder.Join("out.bin")), (Bytes{4}));
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WriteFileAtomically, EmptyBytesGiveAnEmptyFile) {
  TempFolder folder;
  const std::string target = folder.Join("empty");
  // A default span has a null data pointer as well as no length.
  EXPECT_EQ(tagread::WriteFileAtomically(target, std::span<const std::uint8_t>()).Result, WriteResult::Written);
  EXPECT_TRUE(std::filesystem::is_regular_file(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

TEST(WriteFileAtomically, WritesThroughALinkAndKeepsTheLink) {
  TempFolder folder;
  const std::string real = folder.Join("real.jpg");
  const std::string link = folder.Join("link.jpg");
  WriteAll(real, Bytes{1});
  std::filesystem::create_symlink(real, link);
  EXPECT_EQ(tagread::WriteFileAtomically(link, Bytes{2, 2}).Result, WriteResult::Written);
  // A rename onto the link's own path would put a regular file in its place and leave real.jpg
  // old; this check and the next tell the two apart.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(real), (Bytes{2, 2}));
}

TEST(WriteFileAtomically, MissingFolderCannotOpenAndCreatesNothing) {
  TempFolder folder;
  const std::string target = folder.Join("no-such-folder/out.jpg");
  EXPECT_EQ(tagread::WriteFileAtomically(target, Bytes{1}).Result, WriteResult::CannotOpen);
  EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(WriteFileAtomically, TargetThatIsNotARegularFileCannotOpen) {
  TempFolder folder;
  const std::string sub = folder.Join("sub");
  std::filesystem::create_directory(sub);
  const std::string fifo = folder.Join("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // Opening the FIFO for writing would normally block with no reader, and /dev/null would accept
  // the bytes, so the kind of target has to be noticed before writing.
  for (const std::string& target : {sub, sub + "/", fifo, std::string("/dev/null")}) {
    const tagread::WriteOutcome outcome = tagread::WriteFileAtomically(target, Bytes{1});
    EXPECT_EQ(outcome.Result, WriteResult::CannotOpen) << target;
    // Zero shows that the refusal comes from the target's kind and not from a failed system call.
    EXPECT_EQ(outcome.Error, 0) << target;
    EXPECT_EQ(tagread::WriteFileAtomically(target, std::string_view("text")).Result, WriteResult::CannotOpen) << target;
  }
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(folder.EntryCount(), 2u);
}

TEST(WriteFileAtomically, ReadOnlyTargetCannotOpenForAnOrdinaryUser) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempFolder folder;
  const std::string target = folder.Join("locked");
  WriteAll(target, Bytes{9});
  // Replacing a file by rename needs write permission on the folder only, so the target's own mode
  // must be respected separately.
  chmod(target.c_str(), 0444);
  EXPECT_EQ(tagread::WriteFileAtomically(target, Bytes{1}).Result, WriteResult::CannotOpen);
  EXPECT_EQ(ReadAll(target), (Bytes{9}));
}

// A file size limit makes the write itself fail, even for root.
TEST(WriteFileAtomically, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  TempFolder folder;
  const std::string target = folder.Join("out.jpg");
  WriteAll(target, Bytes{5, 5, 5});
  tagread::WriteOutcome outcome{};
  {
    // Of the 4096 bytes only 16 fit: a first write may come back short, and the next one then
    // fails with EFBIG. The block ends the limit's life before the checks run.
    testsupport::FileSizeLimit limit(16);
    outcome = tagread::WriteFileAtomically(target, Bytes(4096, 0xAB));
  }
  EXPECT_EQ(outcome.Result, WriteResult::WriteFailed);
  EXPECT_EQ(outcome.Error, EFBIG);
  EXPECT_EQ(ReadAll(target), (Bytes{5, 5, 5}));
  EXPECT_EQ(folder.EntryCount(), 1u);
}

}  // namespace
