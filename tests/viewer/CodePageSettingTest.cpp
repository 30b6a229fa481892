// SPDX-License-Identifier: MIT
#include "CodePageSetting.h"

#include <gtest/gtest.h>

#include "TempFile.h"
#include "TextFile.h"

namespace {

using testsupport::TempFolder;
using viewertest::ReadText;
using viewertest::WriteText;

// Checks that the code page choice survives the trip to and from the settings file. Each stored
// case writes a whole file into a temporary folder, reads the choice through a new SettingsFile
// and compares its name. The save tests go the other way and compare the file's full text, so a
// line that is lost, moved or altered fails them. A file that holds no offered page reads as
// ISO-8859-1.
struct StoredCase {
  const char* Name;
  const char* Text;  // the whole settings file
  const char* Expected;
};

class StoredCodePageTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredCodePageTest, ReadsTheChoiceByName) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, GetParam().Text);
  // Comparing names rather than choices shows that an alias is resolved: Shift_JIS in the file
  // comes back as CP932.
  EXPECT_EQ(tagread::CodePageChoiceName(viewer::StoredCodePageChoice(viewer::SettingsFile(path))),
            GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredCodePageTest, ::testing::Values(
    StoredCase{"NoFile", "", "ISO-8859-1"},
    StoredCase{"NoKey", "[Text]\nOther=CP932\n", "ISO-8859-1"},
    StoredCase{"OfferedPage", "[Text]\nCodePage=CP932\n", "CP932"},
    StoredCase{"AnyCase", "[text]\ncodepage=koi8-r\n", "KOI8-R"},
    StoredCase{"Auto", "[Text]\nCodePage=auto\n", "Auto"},
    StoredCase{"Alias", "[Text]\nCodePage=Shift_JIS\n", "CP932"},
    StoredCase{"NotOffered", "[Text]\nCodePage=Shift_JIZ\n", "ISO-8859-1"},
    StoredCase{"OfferedNameWithMore", "[Text]\nCodePage=CP9320\n", "ISO-8859-1"},
    StoredCase{"Empty", "[Text]\nCodePage=\n", "ISO-8859-1"}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(SaveCodePageChoice, SetsOneKeyAndLeavesEveryOtherLine) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "; kept\n[Window]\nLeft=10\n[Text]\nCodePage=CP1251\nFont=x\n");
  viewer::SettingsFile settings(path);
  viewer::SaveCodePageChoice(settings, tagread::CodePageChoice::Automatic());
  EXPECT_EQ(ReadText(path), "; kept\n[Window]\nLeft=10\n[Text]\nCodePage=Auto\nFont=x\n");
  // The default choice is written out under its own name; the key is not removed.
  viewer::SaveCodePageChoice(settings, tagread::CodePageChoice());
  EXPECT_EQ(ReadText(path), "; kept\n[Window]\nLeft=10\n[Text]\nCodePage=ISO-8859-1\nFont=x\n");
  EXPECT_EQ(viewer::StoredCodePageChoice(settings), tagread::CodePageChoice());
}

TEST(SaveCodePageChoice, AddsTheSectionWhenMissing) {
  TempFolder folder;
  const std::string path = folder.Join("orvalis.ini");
  WriteText(path, "[Window]\nLeft=10\n");
  viewer::SettingsFile settings(path);
  viewer::SaveCodePageChoice(settings, tagread::CodePageChoice::Fixed(*tagread::CodePage::Find("CP932")));
  // The new section goes after the last line, with no blank line before it.
  EXPECT_EQ(ReadText(path), "[Window]\nLeft=10\n[Text]\nCodePage=CP932\n");
}

}  // namespace
