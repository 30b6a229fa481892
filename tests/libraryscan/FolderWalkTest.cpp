// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FolderWalk.h"
#include "TempFile.h"

namespace libraryscan {
namespace {

using testsupport::TempFolder;

// Lowers the soft limit of open descriptors for the scope.
class OpenFilesLimit {
 public:
  // Changes the soft limit alone. The hard limit stays, so the destructor may raise the soft one
  // again without privileges. The limit belongs to the whole process, not to one thread.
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

// At 1100 levels under a limit of 1024, a walk that held one descriptor open per level would run
// out before it reached the file.
TEST(FolderWalk, TreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
  const TempFolder folder;
  constexpr int kDepth = 1100;
  std::string path = folder.Path();
  for (int i = 0; i < kDepth; ++i) {
    // One letter per level keeps the path near 2200 bytes, below the 4096 that Linux accepts in
    // one call.
    path += "/d";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  }
  // Write takes a name relative to the folder, so the folder's path and the slash after it are cut
  // off.
  const std::string deepest = folder.Write(path.substr(folder.Path().size() + 1) + "/song.mp3", {0x00});

  ListEntries entries;
  {
    // The inner scope limits the walk alone; the old limit is back before the checks run.
    const OpenFilesLimit limit(1024);
    AppendFolderFiles(folder.Path(), {}, entries);
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Path, deepest);
  EXPECT_EQ(entries[0].Problem, "");
}

// Folders of folders, files beside them, a link back up the tree: every number of threads
// lists what one thread does, in the same order.
TEST(FolderWalk, ThreadsListWhatOneThreadDoesInItsOrder) {
  const TempFolder folder;
  const auto write = [&](const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(folder.Join(name)).parent_path());
    folder.Write(name, {0x00});
  };
  // Gives uneven branches: a = 7 makes f37.mp3 and, as 7 % 5 = 2, the folders f37/g0 and f37/g1
  // with two files each. In all that is 12 + 21 * 2 = 54 files, and top.mp3 makes 55.
  for (int a = 0; a < 12; ++a) {
    const std::string outer = "f" + std::to_string(a % 4) + std::to_string(a);
    write(outer + ".mp3");
    for (int b = 0; b < a % 5; ++b) {
      const std::string inner = outer + "/g" + std::to_string(b);
      write(inner + "/song.mp3");
      write(inner + "/z/last.MP3");
    }
  }
  write("f00/top.mp3");
  // Points back at the root, so following it would never end; the walk must report it as a problem
  // instead.
  std::filesystem::create_directory_symlink(folder.Path(), folder.Join("f11/g0/up"));
  ListEntries single;
  AppendFolderFiles(folder.Path(), {true, false, 1}, single);
  // Without the files ending in .MP3 the list could not pass 40, so this also shows that they are
  // found.
  ASSERT_GT(single.size(), 40u);
  EXPECT_EQ(single.front().Path, folder.Join("f00/top.mp3"));
  for (const std::size_t threads : {2, 4, 16}) {
    ListEntries entries;
    AppendFolderFiles(folder.Path(), {true, false, threads}, entries);
    // Must hold before the loop, which indexes both lists.
    ASSERT_EQ(entries.size(), single.size()) << threads;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Path, single[i].Path) << threads;
      EXPECT_EQ(entries[i].Problem, single[i].Problem) << threads;
    }
  }
  const auto problem = std::find_if(single.begin(), single.end(), [](const ListEntry& e) { return !e.Problem.empty(); });
  ASSERT_NE(problem, single.end());
  EXPECT_EQ(problem->Path, folder.Join("f11/g0/up"));
}

// Named paths keep their order: a folder, or a link to one, gives its files in its place, a
// file or a missing path stays itself, and an entry with a problem is kept whole.
TEST(FolderWalk, NamedFoldersAreExpandedInTheirPlaces) {
  const TempFolder folder;
  std::filesystem::create_directories(folder.Join("b/c"));
  const std::string one = folder.Write("b/one.mp3", {0x00}), two = folder.Write("b/c/two.mp3", {0x00});
  const std::string plain = folder.Write("plain.txt", {0x00});
  std::filesystem::create_directory_symlink(folder.Join("b/c"), folder.Join("link"));
  const ListEntries named = {{folder.Join("b"), ""}, {plain, ""}, {"list", "No such file or directory"},
                             {folder.Join("missing"), ""}, {folder.Join("link"), ""}};
  // The files of b/c come before b/one.mp3. The linked folder is listed under the link's own path,
  // so two.mp3 appears twice, once by each name.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {two, ""}, {one, ""}, {plain, ""}, {"list", "No such file or directory"}, {folder.Join("missing"), ""},
      {folder.Join("link/two.mp3"), ""}};
  for (const std::size_t threads : {1, 3, 8}) {
    const ListEntries entries = ExpandFolders(named, {false, false, threads});
    std::vector<std::pair<std::string, std::string>> listed;
    for (const ListEntry& entry : entries) listed.emplace_back(entry.Path, entry.Problem);
    EXPECT_EQ(listed, expected) << threads;
  }
}

}  // namespace
}  // namespace libraryscan
