// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Fifo.h"
#include "ReadFailure.h"
#include "ReadStatus.h"
#include "TempFile.h"

namespace {

using testsupport::TempFifo;
using testsupport::TempFolder;

// Checks the wording cli::ReadFailureCause gives for a path and a read status. For kCannotOpen the
// path itself is examined, so real files, links, a folder and a FIFO are set up; for the other
// statuses tested, a fixed text is expected.
TEST(ReadFailureCause, CannotOpenNamesWhatThePathIs) {
  TempFolder folder;
  const TempFifo fifo;
  // The target is never created. The link itself exists, so the cause must come from following it.
  std::filesystem::create_symlink(folder.Join("gone.mp3"), folder.Join("dangling.mp3"));
  EXPECT_EQ(cli::ReadFailureCause(folder.Join("missing.mp3"), tagread::kCannotOpen), "No such file or directory");
  EXPECT_EQ(cli::ReadFailureCause(folder.Join("dangling.mp3"), tagread::kCannotOpen), "No such file or directory");
  EXPECT_EQ(cli::ReadFailureCause(folder.Path(), tagread::kCannotOpen), "Is a directory");
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so a
  // plain open would hang the test.
  EXPECT_EQ(cli::ReadFailureCause(fifo.Path(), tagread::kCannotOpen), "not a regular file");  // and never waits
  EXPECT_EQ(cli::ReadFailureCause("/dev/null", tagread::kCannotOpen), "not a regular file");
  EXPECT_EQ(cli::ReadFailureCause(folder.Join("missing/a.mp3"), tagread::kCannotOpen), "No such file or directory");
}

TEST(ReadFailureCause, UnreadableFileIsPermissionDenied) {
  // Root passes permission checks, so mode 0 would not keep it from reading and the expected cause
  // could not arise.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempFolder folder;
  const std::string path = folder.Write("locked.mp3", std::vector<std::uint8_t>(600, 0));
  chmod(path.c_str(), 0);
  EXPECT_EQ(cli::ReadFailureCause(path, tagread::kCannotOpen), "Permission denied");
}

// No a.mp3 is created, so these texts must follow from the status alone.
TEST(ReadFailureCause, OtherStatusesSayWhatTheFileLacks) {
  EXPECT_EQ(cli::ReadFailureCause("a.mp3", tagread::kFileTooShort), "shorter than 512 bytes");
  EXPECT_EQ(cli::ReadFailureCause("a.mp3", tagread::kNoDeclaredIDList),
            "no readable DeclaredIDList.txt beside the program");
  EXPECT_EQ(cli::ReadFailureCause("a.mp3", tagread::kExtendedHeaderTooLarge), "ID3v2 extended header over 1024 bytes");
}

}  // namespace
