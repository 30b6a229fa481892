// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CharsetText.h"
#include "CodePage.h"
#include "CodePageChoice.h"
#include "CodePageName.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Decoding stored bytes to UTF-8 is checked for the offered code pages, along with the lookup of
// pages by name, by alias and by the user's stored choice. Most decoding tests start from UTF-8
// text, let Encode turn it into the page's bytes, sometimes add or cut bytes, and compare what
// Decode returns with the text expected. These three bytes are U+FFFD in UTF-8, the mark expected
// where bytes cannot be decoded. Tables of cases drive the parameterised tests, and kCodePageNames
// drives the loops, so a page added there is tested by those loops at once.
const std::string kReplacement = "\xEF\xBF\xBD";

// The expected bytes come from a converter outside the decoder, so an error in the decoder's
// tables cannot cancel itself out.
Bytes Encode(std::string_view text, const char* charset) { return testsupport::EncodeCharset(text, charset); }

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

tagread::CodePage Page(std::string_view name) {
  const auto page = tagread::CodePage::Find(name);
  // A name misspelt in a test throws, which fails that test with a reason instead of reading an
  // empty optional.
  if (!page) throw std::invalid_argument("not an offered page");
  return *page;
}

std::string Decode(const Bytes& bytes, std::string_view page) { return tagread::DecodeCodePage(bytes, Page(page)); }

// ---- The offered names ------------------------------------------------------------------

TEST(CodePage, DefaultIsLatin1AndFirstOffered) {
  EXPECT_EQ(tagread::CodePage().Name(), "ISO-8859-1");
  EXPECT_TRUE(tagread::CodePage().IsLatin1());
  EXPECT_EQ(tagread::kCodePageNames.front(), "ISO-8859-1");
}

TEST(CodePage, FindsEachOfferedNameInAnyCase) {
  for (std::size_t i = 0; i < tagread::kCodePageNames.size(); ++i) {
    const std::string_view name = tagread::kCodePageNames[i];
    std::string lower(name), upper(name);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const std::string& spelling : {std::string(name), lower, upper}) {
      const auto page = tagread::CodePage::Find(spelling);
      ASSERT_TRUE(page) << spelling;
      EXPECT_EQ(page->Name(), name);
      // Position is the index in kCodePageNames, whichever spelling found the page.
      EXPECT_EQ(page->Position(), i);
    }
  }
}

TEST(CodePage, RefusesNamesNotOffered) {
  // Find takes whole offered names only. A trailing space, a shortened name and common aliases
  // such as Shift_JIS are refused here; aliases belong to FindCodePageByName.
  for (const char* name : {"", "auto", "UTF8", "Shift_JIS", "EUC-KR", "CP932 ", "CP93", "ISO-8859-15", "big5-hkscs"})
    EXPECT_FALSE(tagread::CodePage::Find(name)) << name;
}

// ---- Names as users write them -------------------------------------------------------------

TEST(CodePageName, UsualAliasesInAnyCaseFindTheirPage) {
  // Case and the separators '-' and '_' may vary. Some aliases name a smaller set and lead to the
  // offered page that extends it: GBK and gb2312 give GB18030, EUC-KR gives CP949.
  const std::pair<const char*, const char*> aliases[] = {
      {"Shift_JIS", "CP932"},  {"SJIS", "CP932"},       {"windows-31j", "CP932"},   {"latin1", "ISO-8859-1"},
      {"ISO_8859-1", "ISO-8859-1"}, {"iso8859_1", "ISO-8859-1"}, {"windows-1252", "CP1252"}, {"WINDOWS_1251", "CP1251"},
      {"cp1258", "Windows-1258"}, {"utf8", "UTF-8"},    {"Utf_8", "UTF-8"},         {"GBK", "GB18030"},
      {"gb2312", "GB18030"},   {"EUC-KR", "CP949"},     {"euc_jp", "EUC-JP"},       {"big5", "Big5"},
      {"Latin2", "ISO-8859-2"}, {"koi8r", "KOI8-R"},    {"TIS620", "TIS-620"},      {"windows-874", "CP874"},
  };
  for (const auto& [alias, page] : aliases) {
    const auto found = tagread::FindCodePageByName(alias);
    ASSERT_TRUE(found) << alias;
    EXPECT_EQ(found->Name(), page) << alias;
  }
  // Near misses must not match: a lone separator, a prefix without its number, a number with a
  // digit too many, and latin9, another name of ISO-8859-15, which is not offered.
  for (const char* name : {"", "-", "CP93", "ISO-8859-15", "big5-hkscs", "windows-", "windows-12520", "latin9", "utf16"})
    EXPECT_FALSE(tagread::FindCodePageByName(name)) << name;
  // Length alone must not upset the lookup, nor may an overlong name be cut down to something that
  // matches.
  EXPECT_FALSE(tagread::FindCodePageByName(std::string(100000, 'a')));
}

TEST(CodePageName, ClosestPagesComeNearestFirst) {
  const auto names = [](std::string_view name) {
    std::vector<std::string_view> out;
    for (const tagread::CodePage page : tagread::ClosestCodePages(name, 3)) out.push_back(page.Name());
    return out;
  };
  EXPECT_EQ(names("shift-jiss").front(), "CP932");
  // Dropping the final 5 gives an offered name, so that page is nearest.
  EXPECT_EQ(names("ISO-8859-15").front(), "ISO-8859-1");
  EXPECT_EQ(names("gbk2312").front(), "GB18030");
  // Dropping one letter gives either KOI8-R or KOI8-U, so the two are equally near; the full list
  // fixes the order in which such a tie comes out.
  EXPECT_EQ(names("koi8-ru"), (std::vector<std::string_view>{"KOI8-R", "KOI8-U", "ISO-8859-1"}));
  // However far the name is from all pages, the requested count is still filled; a count of zero
  // gives none.
  EXPECT_EQ(names(std::string(100000, 'x')).size(), 3u);
  EXPECT_TRUE(tagread::ClosestCodePages("cp1252", 0).empty());
}

// ---- The choice and its stored name -------------------------------------------------------

TEST(CodePageChoice, NamesTurnIntoChoicesAndBack) {
  const auto autoChoice = tagread::ParseCodePageChoice("Auto");
  ASSERT_TRUE(autoChoice);
  EXPECT_TRUE(autoChoice->Auto);
  EXPECT_EQ(tagread::CodePageChoiceName(*autoChoice), "Auto");
  for (const std::string_view name : tagread::kCodePageNames) {
    const auto choice = tagread::ParseCodePageChoice(name);
    ASSERT_TRUE(choice) << name;
    EXPECT_FALSE(choice->Auto);
    EXPECT_EQ(choice->Page.Name(), name);
    EXPECT_EQ(tagread::CodePageChoiceName(*choice), name);
  }
  // A choice nobody made is the fixed default page, not automatic detection.
  EXPECT_EQ(tagread::CodePageChoiceName(tagread::CodePageChoice()), "ISO-8859-1");
}

TEST(CodePageChoice, TakesAnyCaseAndRefusesOtherNames) {
  EXPECT_EQ(tagread::ParseCodePageChoice("auto"), tagread::CodePageChoice::Automatic());
  EXPECT_EQ(tagread::ParseCodePageChoice("AUTO"), tagread::CodePageChoice::Automatic());
  EXPECT_EQ(tagread::ParseCodePageChoice("cp1251"), tagread::CodePageChoice::Fixed(Page("CP1251")));
  // Aliases are accepted here too, and the choice holds the page itself, so its stored name is
  // CP932 and not sjis.
  EXPECT_EQ(tagread::ParseCodePageChoice("sjis"), tagread::CodePageChoice::Fixed(Page("CP932")));
  EXPECT_EQ(tagread::ParseCodePageChoice("UTF-8"), tagread::CodePageChoice::Fixed(Page("UTF-8")));
  for (const char* name : {"", "Automatic", "Aut", "list", "auto-folder", "UTF-9"})
    EXPECT_FALSE(tagread::ParseCodePageChoice(name)) << name;
  // The explicit length of 5 keeps the NUL as part of the name. A comparison that stopped at the
  // NUL would see "Auto" and accept it; the next line does the same for a page name.
  EXPECT_FALSE(tagread::ParseCodePageChoice(std::string_view("Auto\0", 5)));
  EXPECT_FALSE(tagread::ParseCodePageChoice(std::string_view("CP932\0", 6)));
}

// ---- Each page on a text of its script ---------------------------------------------------

struct ScriptCase {
  const char* Page;
  const char* Text;  // UTF-8; iconv writes it in the page for the test
};

class PageScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(PageScriptTest, DecodesTextOfItsScript) {
  const ScriptCase& c = GetParam();
  const Bytes stored = Encode(c.Text, c.Page);
  // Text that encoded to ASCII alone would decode alike under the wrong page and prove nothing, so
  // at least one byte must lie in the upper half.
  ASSERT_TRUE(std::any_of(stored.begin(), stored.end(), [](std::uint8_t b) { return b >= 0x80; }));
  EXPECT_EQ(Decode(stored, c.Page), c.Text);
}

// Several rows reach past the simplest form of their page: the emoji takes four bytes in GB18030,
// the half-width katakana take one byte each in CP932, and in Windows-1258 the ế of Tiếng is
// stored as ê followed by a combining accent that the decoder has to join again.
const ScriptCase kScriptCases[] = {
    {"ISO-8859-1", "Café del Mar · ¿déjà vu? ©"},
    {"UTF-8", "Naïve café – 残酷な天使のテーゼ 😀"},
    {"CP932", "東京事変「群青日和」ｶﾀｶﾅ～"},
    {"EUC-JP", "さくら色の季節・第二章"},
    {"GB18030", "月亮代表我的心 € 😀"},
    {"Big5", "甜蜜蜜 鄧麗君"},
    {"CP949", "사랑해요 똠방각하"},
    {"CP1250", "Příliš žluťoučký kůň – Łódź"},
    {"CP1251", "Кино — Группа крови №1"},
    {"CP1252", "Björk – Jóga € “œuvre”"},
    {"CP1253", "Ελληνική μουσική – Ά"},
    {"CP1254", "Türkçe şarkı ğİı"},
    {"CP1257", "Lietuvių ąčęėįšųūž – Ģ"},
    {"KOI8-R", "Группа крови"},
    {"KOI8-U", "Україна ґєії"},
    {"ISO-8859-2", "Zażółć gęślą jaźń"},
    {"ISO-8859-5", "Кино Ђорђе"},
    {"ISO-8859-7", "Ελληνικά"},
    {"ISO-8859-9", "Türkçe şğİı"},
    {"TIS-620", "ภาษาไทย"},
    {"CP874", "ภาษาไทย…"},
    {"CP1255", "שלום עליכם ₪"},
    {"CP1256", "مرحبا بالعالم"},
    {"Windows-1258", "Tiếng Việt đẹp"},
};

INSTANTIATE_TEST_SUITE_P(CodePage, PageScriptTest, ::testing::ValuesIn(kScriptCases), [](const auto& caseInfo) {
  std::string name = caseInfo.param.Page;
  // Test names may hold only letters, digits and underscores, so ISO-8859-1 becomes ISO_8859_1.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

TEST(CodePage, ScriptTableCoversEveryOfferedPage) {
  std::set<std::string_view> covered;
  for (const ScriptCase& c : kScriptCases) covered.insert(c.Page);
  // An offered page without a row in the table fails here, which keeps the script test complete
  // when the list grows.
  for (const std::string_view name : tagread::kCodePageNames) EXPECT_TRUE(covered.count(name)) << name;
}

// ---- ASCII and the empty text ------------------------------------------------------------

TEST(CodePage, AsciiUnchangedUnderEveryPage) {
  std::string ascii;
  // NUL is left out; the text runs from 01 to 7F.
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  const Bytes bytes(ascii.begin(), ascii.end());
  for (const std::string_view name : tagread::kCodePageNames) {
    EXPECT_EQ(Decode(bytes, name), ascii) << name;
    EXPECT_EQ(tagread::DecodeCodePage({}, Page(name)), "") << name;
  }
}

// The decoder takes ASCII without asking iconv; this holds it to what iconv would give.
TEST(CodePage, IconvAgreesThatAsciiStaysAscii) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  for (const std::string_view name : tagread::kCodePageNames) {
    // A string_view promises no terminating NUL, so the name is copied into a string that lives
    // until the call is over.
    EXPECT_EQ(AsText(testsupport::ConvertCharset(ascii, "UTF-8", std::string(name).c_str())), ascii) << name;
  }
}

// ---- Invalid and cut sequences -----------------------------------------------------------

struct BadCase {
  const char* Name;
  const char* Page;
  const char* Before;  // UTF-8, encoded in the page
  Bytes Bad;           // the bytes that cannot be decoded
  const char* After;   // UTF-8, encoded in the page
  // Bytes listed in Bad may reappear here as characters, when only the first of them is at fault.
  std::string Text;    // what the whole decodes to
};

class BadSequenceTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSequenceTest, ReplacesAndKeepsNextCharacter) {
  const BadCase& c = GetParam();
  Bytes stored = Encode(c.Before, c.Page);
  // The faulty bytes are added raw between two separately encoded parts, so the encoder never has
  // to accept them.
  stored.insert(stored.end(), c.Bad.begin(), c.Bad.end());
  const Bytes after = Encode(c.After, c.Page);
  stored.insert(stored.end(), after.begin(), after.end());
  EXPECT_EQ(Decode(stored, c.Page), c.Text);
}

// A fault must not swallow a character after it. In CP932, 85 40 is unassigned: 85 becomes U+FFFD
// and 40 is read again as '@'. In GB18030, 81 30 before 'A' gives U+FFFD, then '0', then 'A'.
// UTF-8 differs for a sequence that began well: E6 97 before 'A' is one cut character and gives a
// single U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    CodePage, BadSequenceTest,
    ::testing::Values(
        // A lead byte before a byte that cannot follow it: the second byte is a character.
        BadCase{"Cp932LeadBeforeSpace", "CP932", "日", {0x81}, " 本", "日" + kReplacement + " 本"},
        BadCase{"Cp932ByteNeverUsed", "CP932", "日", {0xFD}, "本", "日" + kReplacement + "本"},
        BadCase{"Cp932UnassignedPair", "CP932", "日", {0x85, 0x40}, "本", "日" + kReplacement + "@本"},
        BadCase{"EucJpLeadBeforeAscii", "EUC-JP", "日", {0xA4}, "A本", "日" + kReplacement + "A本"},
        BadCase{"EucJpByteNeverUsed", "EUC-JP", "日", {0xFF}, "本", "日" + kReplacement + "本"},
        BadCase{"EucJpThreeByteLeadBeforeAscii", "EUC-JP", "日", {0x8F}, "AB本", "日" + kReplacement + "AB本"},
        BadCase{"Gb18030LeadBeforeSpace", "GB18030", "中", {0x81}, " 文", "中" + kReplacement + " 文"},
        BadCase{"Gb18030ByteNeverUsed", "GB18030", "中", {0xFF}, "文", "中" + kReplacement + "文"},
        // 81 30 begins a four-byte form; 'A' cannot be its third byte.
        BadCase{"Gb18030BrokenFourByteForm", "GB18030", "中", {0x81, 0x30}, "A文", "中" + kReplacement + "0A文"},
        BadCase{"Big5LeadBeforeSpace", "Big5", "中", {0xA4}, " 文", "中" + kReplacement + " 文"},
        BadCase{"Big5ByteNeverUsed", "Big5", "中", {0xFF}, "文", "中" + kReplacement + "文"},
        BadCase{"Cp949LeadBeforeSpace", "CP949", "한", {0xB0}, " 글", "한" + kReplacement + " 글"},
        BadCase{"Cp949ByteNeverUsed", "CP949", "한", {0xFF}, "글", "한" + kReplacement + "글"},
        // glibc passes the unassigned pair A2 E8 before it reports it; E8 cannot lead 'A'.
        BadCase{"Cp949UnassignedPairA2E8", "CP949", "한", {0xA2, 0xE8}, "A글",
                "한" + kReplacement + kReplacement + "A글"},
        BadCase{"Cp949UnassignedPairA2E8AtEnd", "CP949", "한", {0xA2, 0xE8}, "", "한" + kReplacement + kReplacement},
        BadCase{"Utf8StrayContinuation", "UTF-8", "日", {0x80}, "本", "日" + kReplacement + "本"},
        BadCase{"Utf8LeadBeforeAscii", "UTF-8", "日", {0xE6, 0x97}, "A", "日" + kReplacement + "A"},
        BadCase{"Utf8Latin1Byte", "UTF-8", "caf", {0xE9}, " noir", "caf" + kReplacement + " noir"},
        // Single-byte pages have holes too.
        BadCase{"Cp1253Hole", "CP1253", "Α", {0xAA}, "Β", "Α" + kReplacement + "Β"},
        BadCase{"Tis620Hole", "TIS-620", "ก", {0xFC}, "ข", "ก" + kReplacement + "ข"},
        // A letter that waits for an accent goes out before the replacement that follows it.
        BadCase{"Cp1258LetterBeforeHole", "Windows-1258", "Ca", {0x81}, "b", "Ca" + kReplacement + "b"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

struct CutCase {
  const char* Page;
  // It must take two bytes in the page; é qualifies for UTF-8 as C3 A9.
  const char* Character;  // a double-byte character of the page
};

class CutFieldTest : public ::testing::TestWithParam<CutCase> {};

// An ID3v1 field holds 30 bytes: "A", 14 whole characters and the lead byte of the 15th.
TEST_P(CutFieldTest, ShowsWholeCharactersAndOneReplacement) {
  const CutCase& c = GetParam();
  std::string whole = "A";
  for (int i = 0; i < 15; ++i) whole += c.Character;
  Bytes field = Encode(whole, c.Page);
  // One byte for 'A' and 15 times two make 31. A character of another width would move the cut
  // away from the middle of the last pair, so the test stops here.
  ASSERT_EQ(field.size(), 31u);
  // The 30 bytes left are 'A', 28 bytes of whole characters and a lone lead byte, which becomes
  // the single replacement.
  field.pop_back();
  std::string expected = "A";
  for (int i = 0; i < 14; ++i) expected += c.Character;
  EXPECT_EQ(Decode(field, c.Page), expected + kReplacement);
}

INSTANTIATE_TEST_SUITE_P(CodePage, CutFieldTest,
                         ::testing::Values(CutCase{"CP932", "東"}, CutCase{"EUC-JP", "東"}, CutCase{"GB18030", "东"},
                                           CutCase{"Big5", "東"}, CutCase{"CP949", "동"},
                                           CutCase{"UTF-8", "\u00E9"}),
                         [](const auto& caseInfo) {
                           std::string name = caseInfo.param.Page;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Long texts outgrow the first guess at the output's size and are converted in stretches,
// whose ends fall inside characters of two and four bytes and between a letter and its accent.
struct LongCase {
  const char* Page;
  // It shifts what follows. After "A" the two-byte characters of 東京 start at offsets 1, 3, 5 and
  // so on, so an even offset falls inside one.
  const char* Lead;  // UTF-8, before the repeated unit
  // Repeated 2000 times. 東京 takes 4 bytes in CP932 and 6 in UTF-8, so with its lead 8001 stored
  // bytes grow to 12001; 中😀 mixes a two-byte with a four-byte form in GB18030.
  const char* Unit;  // UTF-8
  std::uint8_t Hole;  // a byte that the page cannot decode
};

class LongTextTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongTextTest, DecodesWholeAndFindsLateFault) {
  const LongCase& c = GetParam();
  std::string text = c.Lead;
  for (int i = 0; i < 2000; ++i) text += c.Unit;
  Bytes stored = Encode(text, c.Page);
  // The undamaged text goes first, so a failure below points at the handling of the late fault and
  // not at the stretches before it.
  EXPECT_EQ(Decode(stored, c.Page), text);
  stored.push_back(c.Hole);
  // The letter after the hole shows that decoding goes on past a fault near the end and that the
  // fault takes one byte only.
  stored.push_back('Z');
  EXPECT_EQ(Decode(stored, c.Page), text + kReplacement + "Z");
}

INSTANTIATE_TEST_SUITE_P(CodePage, LongTextTest,
                         ::testing::Values(LongCase{"CP932", "A", "東京", 0xFD}, LongCase{"GB18030", "A", "中😀", 0xFF},
                                           LongCase{"CP949", "AB", "한글", 0xFF}, LongCase{"EUC-JP", "A", "東ｶ", 0xFF},
                                           LongCase{"Windows-1258", "", "Việt ", 0x81}),
                         [](const auto& caseInfo) {
                           std::string name = caseInfo.param.Page;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(CodePage, ReplacesEveryByteOfLongGarbage) {
  // FD begins no character in CP932, so each byte is a fault of its own. The output is three times
  // the input, 9000 bytes from 3000, which also tests the growth of the result when nothing
  // decodes.
  Bytes bad(3000, 0xFD);
  std::string replaced;
  for (int i = 0; i < 3000; ++i) replaced += kReplacement;
  EXPECT_EQ(Decode(bad, "CP932"), replaced);
}

}  // namespace
