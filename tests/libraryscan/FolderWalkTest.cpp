// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "FolderWalk.h"
#include "TempFile.h"

namespace libraryscan {
namespace {

using testsupport::TempFolder;

// Lowers the soft limit of open descriptors for the scope.
class OpenFilesLimit {
 public:
  explicit OpenFilesLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &Saved);
    rlimit lowered = Saved;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFilesLimit() { setrlimit(RLIMIT_NOFILE, &Saved); }

 private:
  rlimit Saved{};
};

TEST(FolderWalk, TreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
  const TempFolder folder;
  constexpr int kDepth = 1100;
  std::string path = folder.Path();
  for (int i = 0; i < kDepth; ++i) {
    path += "/d";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  }
  const std::string deepest = folder.Write(path.substr(folder.Path().size() + 1) + "/song.mp3", {0x00});

  ListEntries entries;
  {
    const OpenFilesLimit limit(1024);
    AppendFolderFiles(folder.Path(), {}, entries);
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Path, deepest);
  EXPECT_EQ(entries[0].Problem, "");
}

}  // namespace
}  // namespace libraryscan
