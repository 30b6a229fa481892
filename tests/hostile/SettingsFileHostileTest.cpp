// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SettingsFile.h"
#include "TempFile.h"

namespace hostile {
namespace {

struct IniCase {
  const char* Name;
  std::string Text;       // the file before the write
  std::string Section, Key;
  std::string KeptKey;    // a key of the section whose value must stay
  int KeptValue;
};

void PrintTo(const IniCase& c, std::ostream* out) { *out << c.Name; }

class SettingsFileWriteTest : public ::testing::TestWithParam<IniCase> {};

// A write sets its key and keeps every other key, whatever the file held; found by fuzzing
// texts whose last line ends in a lone CR.
TEST_P(SettingsFileWriteTest, WrittenValueReadsBackAndOthersStay) {
  const IniCase& c = GetParam();
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  std::ofstream(path, std::ios::binary) << c.Text;
  viewer::SettingsFile settings(path);
  settings.WriteInt(c.Section, c.Key, 640);
  EXPECT_EQ(settings.ReadInt(c.Section, c.Key), 640);
  if (!c.KeptKey.empty()) {
    EXPECT_EQ(settings.ReadInt(c.Section, c.KeptKey), c.KeptValue);
  }
  EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file is left beside the settings file";
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsFileWriteTest, ::testing::Values(
    IniCase{"HeaderLastLineEndsInLoneCR", "[Window]\r", "Window", "Left", "", 0},
    IniCase{"KeyLastLineEndsInLoneCR", "[Window]\nTop=12\r", "Window", "Bottom", "Top", 12},
    IniCase{"HeaderWithTrailingBytesAndLoneCR", std::string("[Window]\x01\0\0&\r", 13), "Window", "BOTTOM", "", 0},
    IniCase{"CrLfText", "[Window]\r\nTop=12\r\n", "Window", "Bottom", "Top", 12}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Whatever lies at the path and is not a regular file keeps what it was, and the write fails
// without a word.
struct UnwritableCase {
  const char* Name;
  // Puts the thing at the path.
  void (*Make)(const std::string& path);
  std::filesystem::file_type Type;
};

class UnwritableSettingsTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableSettingsTest, IsLeftExactlyAsItIs) {
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  GetParam().Make(path);
  viewer::SettingsFile settings(path);
  settings.SaveRect("Window", {100, 120, 700, 520});
  EXPECT_EQ(std::filesystem::status(path).type(), GetParam().Type);
  EXPECT_EQ(settings.ReadInt("Window", "Left"), 0);
  EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnwritableSettingsTest, ::testing::Values(
    UnwritableCase{"Fifo", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                   std::filesystem::file_type::fifo},
    UnwritableCase{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
                   std::filesystem::file_type::directory},
    UnwritableCase{"LinkToDevice", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
                   std::filesystem::file_type::character}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// A folder cannot be made below a regular file: nothing is written, nothing is said.
TEST(SettingsFileHostile, FolderThatCannotBeMadeFailsSilently) {
  const testsupport::TempFolder folder;
  std::ofstream(folder.Join("file"), std::ios::binary) << "x";
  viewer::SettingsFile settings(folder.Join("file/orvalis.ini"));
  settings.WriteInt("Window", "Left", 1);
  EXPECT_EQ(settings.ReadInt("Window", "Left"), 0);
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(SettingsFileHostile, FifoAtThePathReadsAsMissingWithoutBlocking) {
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(viewer::SettingsFile(path).ReadInt("Window", "Left"), 0);
}

}  // namespace
}  // namespace hostile
