// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "PathParts.h"

namespace {

// Each path is split by FolderOf and NameOf at its last slash, which stays with the folder. A path
// without a slash is all name, and one that ends in a slash has an empty name.
struct PathCase {
  const char* Name;
  const char* Path;
  const char* Folder;
  const char* FileName;
};

class PathPartsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, SplitsAtTheLastSlash) {
  const PathCase& c = GetParam();
  EXPECT_EQ(tagread::FolderOf(c.Path), c.Folder);
  EXPECT_EQ(tagread::NameOf(c.Path), c.FileName);
  // Joining the two parts must give back the path, so no character is lost or doubled, not even
  // the slash.
  EXPECT_EQ(std::string(tagread::FolderOf(c.Path)) + std::string(tagread::NameOf(c.Path)), c.Path);
}

// "/music/" gives an empty name and not "music"; dots play no part in the split.
INSTANTIATE_TEST_SUITE_P(PathParts, PathPartsTest,
                         ::testing::Values(PathCase{"Absolute", "/music/a.mp3", "/music/", "a.mp3"},
                                           PathCase{"NameAlone", "a.mp3", "", "a.mp3"},
                                           PathCase{"InTheRoot", "/a.mp3", "/", "a.mp3"},
                                           PathCase{"Relative", "music/a.mp3", "music/", "a.mp3"},
                                           PathCase{"FolderWithSlash", "/music/", "/music/", ""},
                                           PathCase{"Empty", "", "", ""},
                                           PathCase{"DotsInTheFolder", "/a.b/c", "/a.b/", "c"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
