// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "TerminalText.h"
#include "TextConvert.h"

namespace {

// Checks the functions that prepare text for a terminal: escaping control characters, measuring
// columns and cutting a line to a width. Two tables pin chosen characters to fixed results. Random
// texts then go through the same functions and must agree with slow reference versions that decode
// one UTF-8 sequence at a time. Random text is escaped before it is measured or cut, so the
// reference cut relies on the escape being right. The generators have fixed seeds, so a failing
// text comes up again on the next run.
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
  // Terminal columns, neither bytes nor characters: the Kanji case has nine bytes and three
  // characters but takes six columns.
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
    WidthCase{"RocketOutsideTheFaceBlocks", "\xf0\x9f\x9a\x80", 2},
    WidthCase{"UmbrellaWithRainDrops", "\xe2\x98\x94", 2},
    WidthCase{"Watch", "\xe2\x8c\x9a", 2},
    WidthCase{"SunWithoutEmojiStyleIsNarrow", "\xe2\x98\x80", 1},
    WidthCase{"CjkExtensionB", "\xf0\xa0\x80\x80", 2},
    WidthCase{"EscapedControl", "\\x1b", 4}),
  [](const auto& test) { return std::string(test.param.Name); });

}  // namespace

namespace {

// Texts of every kind at random: plain ASCII, C0, DEL, C1, Latin-1, wide, combining and
// four-byte characters, and bytes that are not UTF-8 at all.
std::string RandomText(std::mt19937& random) {
  // No piece starts with a continuation byte, so the cut-off "\xc3" and "\xe3\x81" stay invalid
  // whatever piece follows. Some pieces sit at range edges: U+009F and U+00A0 around the end of
  // C1, U+02FF just before the combining marks and U+036F at the end of their block.
  static const std::vector<std::string> kPieces = {
      "plain text", "\x1b", "\x7f", "\xc2\x85", "\xc2\x9f", "\xc2\xa0", "\xc3\xa9", "\xcc\x81", "\xe3\x81\x82",
      "\xef\xbc\xa1", "\xf0\x9f\x8e\xb5", "\xff", "\xc3", "\xe3\x81", "abcdefgh", "\t", "\xcb\xbf", "\xcd\xaf"};
  std::string text;
  // From 0 to 39 pieces, so the empty text can come up too.
  const std::size_t count = random() % 40;
  for (std::size_t i = 0; i < count; ++i) text += kPieces[random() % kPieces.size()];
  return text;
}

// The escape character by character, each sequence decoded: what the fast paths must match.
std::string ReferenceEscape(const std::string& text) {
  std::string out;
  char hex[8];
  for (std::size_t at = 0; at < text.size();) {
    const auto sequence = tagread::FirstUtf8Sequence(
        {reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at});
    const char32_t c = sequence.Character;
    if (!sequence.Valid || c < 0x20 || c == 0x7F) {
      // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended and printed
      // as ffffffff.
      std::snprintf(hex, sizeof hex, "\\x%02x", sequence.Valid ? static_cast<unsigned>(c) : static_cast<unsigned char>(text[at]));
      out += hex;
      // An invalid sequence advances by one byte, so a cut-off E3 81 gives two escapes, \xe3\x81.
      at += sequence.Valid ? sequence.Length : 1;
      continue;
    }
    if (c >= 0x80 && c <= 0x9F) {
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
      out += hex;
    } else {
      out.append(text, at, sequence.Length);
    }
    at += sequence.Length;
  }
  return out;
}

TEST(EscapedWidth, IsTheDisplayWidthOfTheEscapedText) {
  std::mt19937 random(13);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(random);
    const std::string escaped = cli::EscapeControls(text);
    ASSERT_EQ(escaped, ReferenceEscape(text));
    ASSERT_EQ(cli::EscapedWidth(text), cli::DisplayWidth(escaped)) << escaped;
    // The leading x shows that the call appends and does not replace what the string already
    // holds.
    std::string appended = "x";
    cli::AppendEscapedControls(text, appended);
    ASSERT_EQ(appended, "x" + escaped);
  }
}

// The cut character by character over the whole line: what the one pass that stops past the
// width must match.
std::string ReferenceCut(const std::string& line, std::size_t width) {
  if (cli::DisplayWidth(line) <= width) return line + "\n";
  // One column is kept for the ellipsis; the test for 0 keeps the unsigned subtraction from
  // wrapping. With width 5, "abcdefgh" has room 4 and becomes "abcd" and the ellipsis.
  const std::size_t room = width == 0 ? 0 : width - 1;
  std::size_t used = 0, at = 0;
  while (at < line.size()) {
    const auto sequence = tagread::FirstUtf8Sequence(
        {reinterpret_cast<const std::uint8_t*>(line.data()) + at, line.size() - at});
    const std::size_t columns = cli::DisplayWidth(line.substr(at, sequence.Length));
    // A wide character that would straddle the limit is dropped whole: after "abc" in room 4, a
    // two-column character makes 5. A combining mark adds 0 columns, so it stays with the last
    // character that fitted.
    if (used + columns > room) break;
    used += columns;
    at += sequence.Length;
  }
  return line.substr(0, at) + "\xe2\x80\xa6\n";
}

TEST(CutLine, KeepsTheCharactersThatFitBeforeTheEllipsis) {
  std::mt19937 random(17);
  for (int i = 0; i < 3000; ++i) {
    const std::string line = cli::EscapeControls(RandomText(random));
    for (const std::size_t width : {std::size_t{0}, std::size_t{1}, std::size_t{2}, random() % 20, random() % 200}) {
      // The line starts at offset 5, behind "head\n", which the cut must leave alone.
      std::string out = "head\n" + line + "\n";
      cli::CutLine(out, 5, width);
      ASSERT_EQ(out, "head\n" + ReferenceCut(line, width)) << line << ", width " << width;
    }
  }
  std::string whole = "\xe6\x97\xa5 long line\n";
  cli::CutLine(whole, 0, cli::kWholeLines);
  EXPECT_EQ(whole, "\xe6\x97\xa5 long line\n");
}

}  // namespace
