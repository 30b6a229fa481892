#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hostile
