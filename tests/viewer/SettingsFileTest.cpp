// SPDX-License-Identifier: MIT
#include "SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "TempFile.h"
#include "TextFile.h"

namespace {

using testsupport::TempFolder;
using viewer::SettingsFile;
using viewer::WindowRect;
using viewertest::ReadText;
using viewertest::WriteText;

// Stored is the text put after "Left=" in the file, and Expected is the number read back from it.
struct IntCase {
  const char* Name;
  std::string Stored;
  int Expected;
};

class ReadIntTest : public ::testing::TestWithParam<IntCase> {};

// The number at the start counts and the rest is dropped, so "300px" gives 300; text without a
// number in front gives 0. Values outside the int range stop at its limits instead of wrapping
// round.
TEST_P(ReadIntTest, ReadsAsAtoi) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "[Window]\nLeft=" + GetParam().Stored + "\n");
  EXPECT_EQ(SettingsFile(path).ReadInt("Window", "Left"), GetParam().Expected);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// The twenty nines go beyond 64 bits too, so a wider integer alone would not be enough to clamp
// them.
INSTANTIATE_TEST_SUITE_P(Values, ReadIntTest, ::testing::Values(
    IntCase{"Positive", "300", 300},
    IntCase{"Negative", "-8", -8},
    IntCase{"PlusSign", "+5", 5},
    IntCase{"LettersAfterNumber", "300px", 300},
    IntCase{"LettersOnly", "abc", 0},
    IntCase{"Empty", "", 0},
    IntCase{"SignAlone", "-", 0},
    IntCase{"LeadingZeros", "007", 7},
    IntCase{"SpaceAfterSign", "- 5", 0},
    IntCase{"AboveIntRange", "2147483648", INT_MAX},
    IntCase{"BelowIntRange", "-99999999999999999999", INT_MIN},
    // Only 127 characters of a value arrive: the 7 in position 128 is cut off.
    IntCase{"CutAfter127Characters", std::string(127, '0') + "7", 0},
    IntCase{"Exactly127Characters", std::string(126, '0') + "7", 7}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The first read happens before the file exists. Then Left stands only under [Other], so the 0
// shows that the search for a key stays within its section.
TEST(SettingsFile, MissingFileSectionOrKeyReadsZero) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  EXPECT_EQ(SettingsFile(path).ReadInt("Window", "Left"), 0);
  WriteText(path, "[Other]\nLeft=5\n[Window]\nTop=5\n");
  EXPECT_EQ(SettingsFile(path).ReadInt("Window", "Left"), 0);
  EXPECT_EQ(SettingsFile(path).ReadInt("Missing", "Top"), 0);
}

// The size counts a closing null as a C buffer would: 4 leaves room for "abc". Size 0 and a
// missing key both give an empty string.
TEST(SettingsFile, ReadStringCutsToBufferSize) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "[Window]\nName=abcdef\n");
  const SettingsFile settings(path);
  EXPECT_EQ(settings.ReadString("Window", "Name", 4), "abc");
  EXPECT_EQ(settings.ReadString("Window", "Name", 128), "abcdef");
  EXPECT_EQ(settings.ReadString("Window", "Name", 0), "");
  EXPECT_EQ(settings.ReadString("Window", "Missing", 128), "");
}

TEST(SettingsFile, FirstWriteMakesFileAndFolderReadableByAll) {
  TempFolder folder;
  // Neither of the two folders exists yet, so the write has to create both before it can create
  // the file.
  const std::string path = folder.Join("config/orvalis/orvalis.ini");
  SettingsFile settings(path);
  settings.WriteInt("Window", "Left", -8);
  EXPECT_EQ(ReadText(path), "[Window]\nLeft=-8\n");
  EXPECT_EQ(settings.ReadInt("Window", "Left"), -8);
  // Readable by all, whatever the umask.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0644));
}

// Section and key are found whatever their case. The heading keeps its spelling, while the key's
// line is written anew with the caller's, so "Left=1" becomes "LEFT=42". Comments, other keys and
// CRLF line ends stay as they were.
TEST(SettingsFile, WriteKeepsOtherLinesAndTheFileMode) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "; my notes\r\n[Window]\r\nLeft=1\r\nColour=blue\r\n");
  // A new file would get 0644, so 0600 afterwards shows that the old file's mode was kept.
  std::filesystem::permissions(path, std::filesystem::perms(0600));
  SettingsFile(path).WriteInt("window", "LEFT", 42);
  EXPECT_EQ(ReadText(path), "; my notes\r\n[Window]\r\nLEFT=42\r\nColour=blue\r\n");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));
}

// Putting a new file at the given path would replace the link and leave the target with its old
// value, so the write has to reach the file behind the link.
TEST(SettingsFile, WriteThroughLinkKeepsLink) {
  TempFolder folder;
  const std::string target = folder.Join("real.ini");
  const std::string link = folder.Join("orvalis.ini");
  WriteText(target, "[Window]\nLeft=1\n");
  std::filesystem::create_symlink(target, link);
  SettingsFile(link).WriteInt("Window", "Left", 2);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadText(target), "[Window]\nLeft=2\n");
}

// A section that is not there yet is added at the end, so the order of the calls decides the order
// in the file.
TEST(SettingsFile, SaveRectWritesFourKeysInOrder) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  SettingsFile settings(path);
  settings.SaveRect("SettingWindow", {-8, 10, 382, 385});
  settings.SaveRect("Window", {100, 120, 700, 520});
  EXPECT_EQ(ReadText(path),
            "[SettingWindow]\nLeft=-8\nTop=10\nRight=382\nBottom=385\n"
            "[Window]\nLeft=100\nTop=120\nRight=700\nBottom=520\n");
}

// Restored tells whether StoredRect must give the stored rectangle back or nothing.
struct RectCase {
  const char* Name;
  WindowRect Stored;
  bool Restored;
};

class StoredRectTest : public ::testing::TestWithParam<RectCase> {};

// SaveRect writes the values unchecked, -8 included; the rules are applied only when the rectangle
// is read.
TEST_P(StoredRectTest, RestoresOnlySoundRectangles) {
  TempFolder folder;
  SettingsFile settings(folder.Join("orvalis.ini"));
  settings.SaveRect("Window", GetParam().Stored);
  const std::optional<WindowRect> restored = settings.StoredRect("Window");
  ASSERT_EQ(restored.has_value(), GetParam().Restored);
  if (restored) {
    EXPECT_EQ(*restored, GetParam().Stored);
  }
}

// Left and top must be above zero and below right and bottom, so {1, 1, 2, 2} is the smallest that
// passes. As a missing key reads as 0, a rectangle without Left or Top is refused too.
INSTANTIATE_TEST_SUITE_P(Rules, StoredRectTest, ::testing::Values(
    RectCase{"Sound", {100, 120, 700, 520}, true},
    RectCase{"OnePixel", {1, 1, 2, 2}, true},
    RectCase{"LeftZero", {0, 120, 700, 520}, false},
    RectCase{"TopNegative", {100, -8, 700, 520}, false},
    RectCase{"LeftEqualsRight", {100, 120, 100, 520}, false},
    RectCase{"TopEqualsBottom", {100, 120, 700, 120}, false},
    RectCase{"LeftBeyondRight", {700, 120, 100, 520}, false}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// "300px" reads as 300 and the rectangle holds. "abc" reads as 0, which fails the rule that left
// is above zero, so nothing is restored.
TEST(SettingsFile, StoredRectReadsValuesAsAtoi) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "[Window]\nLeft=300px\nTop=40\nRight=900\nBottom=500\n");
  EXPECT_EQ(SettingsFile(path).StoredRect("Window"), (WindowRect{300, 40, 900, 500}));
  WriteText(path, "[Window]\nLeft=abc\nTop=40\nRight=900\nBottom=500\n");
  EXPECT_EQ(SettingsFile(path).StoredRect("Window"), std::nullopt);
}

// Without write permission for anyone a file is read-only, for root too.
TEST(SettingsFile, ReadOnlyFileRestoresAndStaysExactlyAsItIs) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  const std::string text = "[Window]\nLeft=5\nTop=6\nRight=300\nBottom=200\n";
  WriteText(path, text);
  chmod(path.c_str(), 0444);
  SettingsFile settings(path);
  EXPECT_EQ(settings.StoredRect("Window"), (WindowRect{5, 6, 300, 200}));
  // The save must leave the file alone without throwing, so a user can lock the window's place by
  // making the file read-only.
  settings.SaveRect("Window", {100, 120, 700, 520});
  EXPECT_EQ(ReadText(path), text);
  struct stat mode {};
  ASSERT_EQ(stat(path.c_str(), &mode), 0);
  // The mask takes in the set-id and sticky bits as well, so the whole mode is compared.
  EXPECT_EQ(mode.st_mode & 07777, 0444u);
  EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file is left beside it";
}

// The three bytes of the UTF-8 mark stand before the first bracket. If they counted as part of the
// line, [Window] would not be found, and a save would add a second section at the end.
TEST(SettingsFile, ByteOrderMarkHidesNoSectionAndStays) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "\xEF\xBB\xBF[Window]\r\nLeft=5\r\nTop=6\r\nRight=300\r\nBottom=200\r\n");
  SettingsFile settings(path);
  EXPECT_EQ(settings.StoredRect("Window"), (WindowRect{5, 6, 300, 200}));
  settings.SaveRect("Window", {100, 120, 700, 520});
  EXPECT_EQ(ReadText(path), "\xEF\xBB\xBF[Window]\r\nLeft=100\r\nTop=120\r\nRight=700\r\nBottom=520\r\n");
}

}  // namespace
