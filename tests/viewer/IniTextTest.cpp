// SPDX-License-Identifier: MIT
#include "IniText.h"

#include <gtest/gtest.h>

namespace {

using viewer::IniText;

struct FindCase {
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  // No value means the key was not found; an empty string means it is there with nothing after the
  // equals sign.
  std::optional<std::string> Value;
};

class IniFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(IniFindTest, FindsKeyOfSection) {
  const FindCase& c = GetParam();
  EXPECT_EQ(IniText(c.Text).Find(c.Section, c.Key), c.Value);
}

// The search ends with the first section of the name: in FirstSectionWins the key stands only in a
// second [Window], so nothing is found. A value runs from the first equals sign to the end of the
// line, so Left=a=b gives "a=b"; surrounding blanks, a carriage return and enclosing quotes are
// dropped. A UTF-8 byte order mark is skipped only at the very start of the text; further in, it
// belongs to the key's name and the key no longer matches.
INSTANTIATE_TEST_SUITE_P(Cases, IniFindTest, ::testing::Values(
    FindCase{"Plain", "[Window]\nLeft=300\n", "Window", "Left", "300"},
    FindCase{"NamesIgnoreCase", "[WINDOW]\nleft=300\n", "Window", "Left", "300"},
    FindCase{"BlanksAroundTrimmed", "  [ Window ]  \n  Left  =  300  \n", "Window", "Left", "300"},
    FindCase{"CrLfLines", "[Window]\r\nLeft=300\r\nTop=4\r\n", "Window", "Left", "300"},
    FindCase{"QuotesDropped", "[Window]\nLeft=\"300\"\n", "Window", "Left", "300"},
    FindCase{"EmptyValue", "[Window]\nLeft=\n", "Window", "Left", ""},
    FindCase{"FirstKeyWins", "[Window]\nLeft=1\nLeft=2\n", "Window", "Left", "1"},
    FindCase{"FirstSectionWins", "[Window]\nTop=1\n[Window]\nLeft=2\n", "Window", "Left", std::nullopt},
    FindCase{"OtherSectionNotSearched", "[SettingWindow]\nLeft=5\n[Window]\nTop=1\n", "Window", "Left",
             std::nullopt},
    FindCase{"KeyBeforeAnySection", "Left=5\n[Window]\n", "Window", "Left", std::nullopt},
    FindCase{"CommentLineIsNoKey", "[Window]\n;Left=5\n", "Window", "Left", std::nullopt},
    FindCase{"ValueKeepsLaterEquals", "[Window]\nLeft=a=b\n", "Window", "Left", "a=b"},
    FindCase{"LastLineWithoutNewline", "[Window]\nLeft=7", "Window", "Left", "7"},
    FindCase{"MissingSection", "[Other]\nLeft=7\n", "Window", "Left", std::nullopt},
    FindCase{"EmptyText", "", "Window", "Left", std::nullopt},
    FindCase{"MarkBeforeFirstSection", "\xEF\xBB\xBF[Window]\nLeft=300\n", "Window", "Left", "300"},
    FindCase{"MarkInsideTextIsText", "[Window]\n\xEF\xBB\xBFLeft=300\n", "Window", "Left", std::nullopt}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

struct SetCase {
  const char* Name;
  const char* Before;
  const char* Section;
  const char* Key;
  const char* Value;
  // The complete text after the change, so a lost blank line, comment or line ending makes the row
  // fail too.
  const char* After;
};

class IniSetTest : public ::testing::TestWithParam<SetCase> {};

// Starts from existing text, sets one key and compares the whole result. Set covers three
// situations: the key exists, only the section exists, or neither does.
TEST_P(IniSetTest, ChangesOneLineAndKeepsTheRest) {
  const SetCase& c = GetParam();
  IniText text(c.Before);
  text.Set(c.Section, c.Key, c.Value);
  EXPECT_EQ(text.Text(), c.After);
}

// A replaced line is written afresh as Key=Value: "  LEFT = 1 ; note" becomes "Left=3", losing its
// indentation and its note, while the header [window] keeps its spelling. A new key goes after the
// section's last filled line, before the blank line that parts it from the next section. A missing
// section is appended at the end, after a line break is added if the last line had none. New lines
// take CRLF where the text uses it, and a leading byte order mark stays in front. With two
// sections of one name the first is changed, the same one that Find reads.
INSTANTIATE_TEST_SUITE_P(Cases, IniSetTest, ::testing::Values(
    SetCase{"NewFile", "", "Window", "Left", "5", "[Window]\nLeft=5\n"},
    SetCase{"ReplacesValueOnly",
            "; kept\n[Window]\nLeft=1\nTop=2\n\n[Other]\nx = y\n", "Window", "Left", "-8",
            "; kept\n[Window]\nLeft=-8\nTop=2\n\n[Other]\nx = y\n"},
    SetCase{"ReplacedLineTakesNewSpelling", "[window]\n  LEFT = 1 ; note\n", "Window", "Left", "3",
            "[window]\nLeft=3\n"},
    SetCase{"AddsKeyAfterLastLineOfSection",
            "[Window]\nLeft=1\n\n[Other]\nTop=9\n", "Window", "Top", "2",
            "[Window]\nLeft=1\nTop=2\n\n[Other]\nTop=9\n"},
    SetCase{"AddsKeyToEmptySection", "[Window]\n[Other]\n", "Window", "Left", "1",
            "[Window]\nLeft=1\n[Other]\n"},
    SetCase{"AddsKeyAtEndWithoutNewline", "[Window]\nLeft=1", "Window", "Top", "2",
            "[Window]\nLeft=1\nTop=2\n"},
    SetCase{"AppendsSection", "[Other]\nx=1\n", "Window", "Left", "1", "[Other]\nx=1\n[Window]\nLeft=1\n"},
    SetCase{"AppendsSectionAfterLineWithoutNewline", "[Other]\nx=1", "Window", "Left", "1",
            "[Other]\nx=1\n[Window]\nLeft=1\n"},
    SetCase{"KeepsCrLf", "[Other]\r\nx=1\r\n", "Window", "Left", "1", "[Other]\r\nx=1\r\n[Window]\r\nLeft=1\r\n"},
    SetCase{"AddsWithCrLfInsideSection", "[Window]\r\nLeft=1\r\n", "Window", "Top", "2",
            "[Window]\r\nLeft=1\r\nTop=2\r\n"},
    SetCase{"ChangesFirstOfTwoSections", "[Window]\nLeft=1\n[Window]\nLeft=2\n", "Window", "Left", "3",
            "[Window]\nLeft=3\n[Window]\nLeft=2\n"},
    SetCase{"LeavesSameKeyOfOtherSection", "[SettingWindow]\nLeft=1\n[Window]\nLeft=2\n", "Window", "Left", "3",
            "[SettingWindow]\nLeft=1\n[Window]\nLeft=3\n"},
    SetCase{"CommentIsNotTheKey", "[Window]\n;Left=1\n", "Window", "Left", "3", "[Window]\n;Left=1\nLeft=3\n"},
    SetCase{"MarkKeptBeforeChangedFirstSection", "\xEF\xBB\xBF[Window]\nLeft=1\n", "Window", "Left", "3",
            "\xEF\xBB\xBF[Window]\nLeft=3\n"},
    SetCase{"MarkKeptWhenKeyIsAdded", "\xEF\xBB\xBF[Window]\r\nLeft=1\r\n", "Window", "Top", "2",
            "\xEF\xBB\xBF[Window]\r\nLeft=1\r\nTop=2\r\n"},
    SetCase{"MarkAloneIsAnEmptyText", "\xEF\xBB\xBF", "Window", "Left", "5", "\xEF\xBB\xBF[Window]\nLeft=5\n"},
    SetCase{"LinesWithoutEqualsKept", "[Window]\ngarbage line\nLeft=1\n", "Window", "Left", "3",
            "[Window]\ngarbage line\nLeft=3\n"}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
