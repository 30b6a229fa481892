#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TerminalText.h"

namespace {

struct EscapeCase {
  const char* Name;
  std::string Text;
  std::string Shown;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.Name; }

class EscapeControlsTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControlsTest, ShowsControlsAsEscapes) {
  EXPECT_EQ(cli::EscapeControls(GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeControlsTest, ::testing::Values(
    EscapeCase{"PlainText", "Hello, World", "Hello, World"},
    EscapeCase{"Escape", "a\x1b[31mb", "a\\x1b[31mb"},
    EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
    EscapeCase{"TabAndNewline", "a\tb\nc\r", "a\\x09b\\x0ac\\x0d"},
    EscapeCase{"LastC0", "\x1f", "\\x1f"},
    EscapeCase{"Delete", "\x7f", "\\x7f"},
    EscapeCase{"FirstC1", "\xc2\x80", "\\u0080"},
    EscapeCase{"NextLine", "a\xc2\x85z", "a\\u0085z"},
    EscapeCase{"LastC1", "\xc2\x9f", "\\u009f"},
    EscapeCase{"NoBreakSpaceStays", "\xc2\xa0", "\xc2\xa0"},
    EscapeCase{"LatinAndCjkStay", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
    EscapeCase{"FourByteStays", "\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},
    EscapeCase{"BackslashStays", "a\\x1b", "a\\x1b"},
    EscapeCase{"InvalidByte", "a\xff" "b", "a\\xffb"},
    EscapeCase{"TruncatedAtEnd", "a\xe6\x97", "a\\xe6\\x97"},
    // An overlong form of ESC must not slip through as a character.
    EscapeCase{"OverlongEscape", "\xc0\x9b", "\\xc0\\x9b"},
    EscapeCase{"EncodedSurrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"}),
  [](const auto& test) { return std::string(test.param.Name); });

struct WidthCase {
  const char* Name;
  std::string Text;
  std::size_t Width;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.Name; }

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DisplayWidthTest, CountsTerminalColumns) {
  EXPECT_EQ(cli::DisplayWidth(GetParam().Text), GetParam().Width);
}

INSTANTIATE_TEST_SUITE_P(Texts, DisplayWidthTest, ::testing::Values(
    WidthCase{"Empty", "", 0},
    WidthCase{"Ascii", "TagName", 7},
    WidthCase{"TwoByteLatin", "caf\xc3\xa9", 4},
    WidthCase{"Kanji", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 6},
    WidthCase{"Hiragana", "\xe3\x81\x82", 2},
    WidthCase{"Hangul", "\xea\xb0\x80", 2},
    WidthCase{"FullwidthLetter", "\xef\xbc\xa1", 2},
    WidthCase{"HalfwidthKatakana", "\xef\xbd\xb1", 1},
    WidthCase{"IdeographicSpace", "\xe3\x80\x80", 2},
    WidthCase{"CombiningAcute", "e\xcc\x81", 1},
    WidthCase{"Emoji", "\xf0\x9f\x98\x80", 2},
    WidthCase{"EscapedControl", "\\x1b", 4}),
  [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
