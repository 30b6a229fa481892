// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharsetText.h"
#include "CodePageGuess.h"
#include "UchardetVote.h"

namespace {

// Checks how the code page of a file's byte texts is settled: guessed from the bytes, taken from a
// fixed choice, or left at the default. Texts turns UTF-8 literals into the bytes a tag would
// hold, and these go to the guess, resolve or apply functions, whose page and Guessed flag are
// then compared. A table covers guesses by language, and separate tests cover plain ASCII, fixed
// choices, cut fields, repeated application to one record list, and the label.
tagread::CodePage Page(const char* name) { return tagread::CodePage::Find(name).value(); }

// The texts of one file, each written in charset by iconv.
tagread::ByteTextList Texts(const char* charset, const std::vector<std::string>& texts) {
  tagread::ByteTextList list;
  // The first member is the record index. It is read before the push, so the texts are numbered 0,
  // 1, 2 in the order given.
  for (const std::string& text : texts) list.push_back({list.size(), testsupport::EncodeCharset(text, charset)});
  return list;
}

struct GuessCase {
  // Becomes part of the test's name in googletest, so it must be unique and hold just letters,
  // digits or underscores.
  const char* Name;
  const char* Charset;  // what the file was tagged in
  std::vector<std::string> Texts;
  // Spelled as the page names itself, which can differ from the iconv name: "BIG5" goes in and
  // "Big5" is expected. It also differs from Charset where the guess falls back, as in
  // ChineseSimplifiedShort.
  const char* Page;  // where the guess lands
};

class GuessTest : public ::testing::TestWithParam<GuessCase> {};

TEST_P(GuessTest, LandsOnItsPage) {
  const GuessCase& c = GetParam();
  const charsetguess::ResolvedCodePage resolved =
      charsetguess::ResolveCodePage(tagread::CodePageChoice::Automatic(), Texts(c.Charset, c.Texts));
  EXPECT_EQ(resolved.Page.Name(), c.Page);
  EXPECT_TRUE(resolved.Guessed);
}

// Titles with their artist (and album) as a tag holds them, short ones too.
INSTANTIATE_TEST_SUITE_P(
    CodePageGuess, GuessTest,
    ::testing::Values(
        GuessCase{"JapaneseShiftJis", "CP932", {"残酷な天使のテーゼ", "高橋洋子"}, "CP932"},
        GuessCase{"JapaneseShiftJisWithKatakana", "CP932", {"さくら（独唱）", "森山直太朗", "ハナミズキ"}, "CP932"},
        GuessCase{"JapaneseEucJp", "EUC-JP", {"世界に一つだけの花", "スマップ"}, "EUC-JP"},
        GuessCase{"ChineseSimplified", "GB18030", {"月亮代表我的心", "邓丽君"}, "GB18030"},
        GuessCase{"ChineseSimplifiedAlbum", "GB18030", {"青花瓷", "周杰伦", "我很忙"}, "GB18030"},
        GuessCase{"ChineseSimplifiedShort", "GB18030", {"老鼠爱大米", "杨臣刚"}, "GB18030"},
        GuessCase{"ChineseTraditional", "BIG5", {"月亮代表我的心", "鄧麗君", "甜蜜蜜"}, "Big5"},
        GuessCase{"ChineseTraditionalAlbum", "BIG5", {"小幸運", "田馥甄", "我的少女時代 電影原聲帶"}, "Big5"},
        GuessCase{"Korean", "CP949", {"강남스타일", "싸이"}, "CP949"},
        GuessCase{"KoreanShort", "CP949", {"봄날", "방탄소년단"}, "CP949"},
        GuessCase{"RussianWindows", "CP1251", {"Группа крови", "Кино", "Звезда по имени Солнце"}, "CP1251"},
        GuessCase{"RussianKoi8", "KOI8-R", {"Группа крови", "Кино", "Звезда по имени Солнце"}, "KOI8-R"},
        GuessCase{"RussianShort", "CP1251", {"Земфира", "Хочешь?"}, "CP1251"},
        GuessCase{"GreekWindows", "CP1253", {"Άννα Βίσση", "Δόδεκα"}, "CP1253"},
        GuessCase{"GreekIso", "ISO-8859-7", {"Μανώλης Χατζιδάκις", "Τα παιδιά του Πειραιά"}, "ISO-8859-7"},
        GuessCase{"Icelandic", "ISO-8859-1", {"Sigur Rós", "Hoppípolla"}, "ISO-8859-1"},
        GuessCase{"German", "ISO-8859-1", {"Die Ärzte", "Schrei nach Liebe"}, "ISO-8859-1"},
        // Bytes that ISO-8859-1 shows as the guessed page does are left to it.
        GuessCase{"WesternShort", "CP1252", {"Björk", "Jóga"}, "ISO-8859-1"},
        GuessCase{"WesternWithWindowsQuotes", "CP1252", {"L’été indien", "Joe Dassin"}, "CP1252"},
        GuessCase{"Utf8", "UTF-8", {"Naïve café", "Señor Müller"}, "UTF-8"},
        GuessCase{"Utf8Japanese", "UTF-8", {"残酷な天使のテーゼ", "高橋洋子"}, "UTF-8"},
        GuessCase{"Latin1NotTakenForLatin2", "ISO-8859-1", {"Naïve café", "Señor Müller"}, "ISO-8859-1"},
        GuessCase{"CentralEuropean", "CP1250", {"Dziwny jest ten świat", "Czesław Niemen"}, "CP1250"},
        GuessCase{"CentralEuropeanIso", "ISO-8859-2", {"Sláva šľachetným", "Horkýže Slíže"}, "ISO-8859-2"},
        GuessCase{"Hebrew", "CP1255", {"ירושלים של זהב", "נעמי שמר"}, "CP1255"},
        GuessCase{"Arabic", "CP1256", {"أنت عمري", "أم كلثوم"}, "CP1256"},
        GuessCase{"Thai", "TIS-620", {"คิดถึง", "บอดี้สแลม"}, "TIS-620"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Pure ASCII gives the guess nothing to go on, so it returns no page and resolving yields the
// default value, with Guessed unset. An empty list must end the same way.
TEST(CodePageGuess, AsciiTextsAreNotGuessed) {
  const auto ascii = Texts("ASCII", {"Yesterday", "The Beatles", "Help!"});
  EXPECT_FALSE(charsetguess::GuessCodePage(ascii));
  EXPECT_EQ(charsetguess::ResolveCodePage(tagread::CodePageChoice::Automatic(), ascii),
            charsetguess::ResolvedCodePage{});
  EXPECT_EQ(charsetguess::ResolveCodePage(tagread::CodePageChoice::Automatic(), {}), charsetguess::ResolvedCodePage{});
}

// A fixed choice wins even where the bytes speak for another page: CP932 text stays CP1251 when
// that was chosen.
TEST(CodePageGuess, ChosenPageIsNoGuess) {
  const auto japanese = Texts("CP932", {"残酷な天使のテーゼ", "高橋洋子"});
  const charsetguess::ResolvedCodePage resolved =
      charsetguess::ResolveCodePage(tagread::CodePageChoice::Fixed(Page("CP1251")), japanese);
  EXPECT_EQ(resolved, (charsetguess::ResolvedCodePage{Page("CP1251"), false}));
  // A default-made choice is not the automatic one: with the same Japanese bytes it gives the
  // default page and no guess.
  EXPECT_EQ(charsetguess::ResolveCodePage(tagread::CodePageChoice{}, japanese), charsetguess::ResolvedCodePage{});
}

// ID3v1 fields hold 30 bytes, and a double-byte character often does not fit whole.
TEST(CodePageGuess, FieldsCutInsideCharacterStillGuessed) {
  // The leading single-byte letter makes the cut fall inside a character: 1 + 14 * 2 = 29 bytes,
  // so byte 30 is the first half of the fifteenth double-byte character.
  auto texts = Texts("CP932", {"A残酷な天使のテーゼ（ディレクターズ）", "B高橋洋子とオーケストラのライブ録音"});
  for (tagread::ByteText& text : texts) {
    // Without this, a text shortened below 30 bytes would be padded with zeros by resize instead
    // of being cut.
    ASSERT_GT(text.Bytes.size(), 30u);
    text.Bytes.resize(30);
  }
  EXPECT_EQ(charsetguess::GuessCodePage(texts), Page("CP932"));
}

// What a window does when its choice changes: the list read once, shown again in each page.
TEST(CodePageGuess, ApplyShowsRecordsAgainInEachChoice) {
  tagread::RecordList records(3);
  records[1].Attribute = "unchanged";
  tagread::ByteTextList texts = Texts("CP932", {"残酷な天使のテーゼ", "高橋洋子"});
  // Texts numbered these 0 and 1. Pointing the second at record 2 leaves record 1 without a byte
  // text, so its attribute must survive each call.
  texts[0].Record = 0;
  texts[1].Record = 2;
  EXPECT_EQ(charsetguess::ApplyCodePage(tagread::CodePageChoice::Automatic(), texts, records),
            (charsetguess::ResolvedCodePage{Page("CP932"), true}));
  EXPECT_EQ(records[0].Attribute, "残酷な天使のテーゼ");
  // The second pass has to decode the kept bytes again, not the Japanese text that the first pass
  // put into the records.
  EXPECT_EQ(charsetguess::ApplyCodePage(tagread::CodePageChoice(), texts, records), charsetguess::ResolvedCodePage{});
  EXPECT_EQ(records[2].Attribute, "\xC2\x8D\xC2\x82\xC2\x8B\xC2\xB4\xC2\x97m\xC2\x8Eq");  // 8D 82 8B B4 97 6D 8E 71 as ISO-8859-1
  EXPECT_EQ(charsetguess::ApplyCodePage(tagread::CodePageChoice::Fixed(Page("CP932")), texts, records),
            (charsetguess::ResolvedCodePage{Page("CP932"), false}));
  // The right text comes back after the ISO-8859-1 pass, which shows that switching pages loses
  // nothing.
  EXPECT_EQ(records[2].Attribute, "高橋洋子");
  EXPECT_EQ(records[1].Attribute, "unchanged");
}

// The suffix depends on the Guessed flag alone, as the same page appears with and without it.
TEST(CodePageGuess, LabelShowsGuess) {
  EXPECT_EQ(charsetguess::CodePageLabel({Page("CP932"), true}), "CP932 (guess)");
  EXPECT_EQ(charsetguess::CodePageLabel({Page("CP932"), false}), "CP932");
  EXPECT_EQ(charsetguess::CodePageLabel({}), "ISO-8859-1");
}

}  // namespace

namespace {

// An album: each file's texts alone may be too few to tell, all of them are not.
TEST(FolderCodePageGuess, OneGuessOverAllTheFiles) {
  const std::vector<tagread::ByteTextList> album = {
      Texts("GBK", {"光良"}), Texts("GBK", {"童话", "光良"}), Texts("GBK", {"第一次", "光良", "光芒"}),
      Texts("ASCII", {"Interlude"})};
  EXPECT_EQ(charsetguess::GuessFolderCodePage(album), Page("GB18030"));
  charsetguess::FolderGuess guess;
  for (const tagread::ByteTextList& texts : album) guess.Add(texts);
  EXPECT_EQ(guess.Page(), Page("GB18030"));
}

TEST(FolderCodePageGuess, NothingToGuessAtGivesNoPage) {
  EXPECT_FALSE(charsetguess::GuessFolderCodePage({}));
  const std::vector<tagread::ByteTextList> ascii = {Texts("ASCII", {"Help!"}), {}};
  EXPECT_FALSE(charsetguess::GuessFolderCodePage(ascii));
  EXPECT_FALSE(charsetguess::FolderGuess().Page());
}

TEST(FolderCodePageGuess, WesternAlbumStaysLatin1) {
  const std::vector<tagread::ByteTextList> album = {Texts("ISO-8859-1", {"Ne me quitte pas", "Jacques Brel"}),
                                                    Texts("ISO-8859-1", {"La Valse à mille temps", "Jacques Brel"}),
                                                    Texts("ISO-8859-1", {"Amsterdam", "Jacques Brel"})};
  EXPECT_EQ(charsetguess::GuessFolderCodePage(album), tagread::CodePage());
}

// UTF-8 first: valid UTF-8 with sequences of several bytes is taken as UTF-8, also cut
// short by a full ID3v1 field; a stray byte makes it something else.
TEST(CodePageGuess, Utf8BeforeAnyOtherPage) {
  auto cut = Texts("UTF-8", {"残酷な天使のテーゼ・ディレクターズカット"});
  cut[0].Bytes.resize(30);
  EXPECT_EQ(charsetguess::GuessCodePage(cut), Page("UTF-8"));
  auto stray = Texts("UTF-8", {"Naïve café"});
  stray[0].Bytes.push_back(0xE9);
  stray[0].Bytes.push_back('!');
  EXPECT_NE(charsetguess::GuessCodePage(stray), Page("UTF-8"));
}

// uchardet's names for pages not offered come out as the offered page of their languages.
TEST(UchardetVote, PagesNotOfferedMapToTheNearest) {
  EXPECT_EQ(charsetguess::UchardetCodePage(Texts("CP1251", {"Группа крови", "Кино", "Звезда по имени Солнце"})),
            Page("CP1251"));
  EXPECT_FALSE(charsetguess::UchardetCodePage(Texts("ASCII", {"Help!"})));
}

// Bytes of no page, many texts and long ones: the guess weighs a bounded part and lands on
// an offered page.
TEST(CodePageGuess, HostileTextsStillGuessedFromABoundedPart) {
  tagread::ByteTextList texts;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> bytes(i % 7 == 0 ? 20000 : 30);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    texts.push_back({i, std::move(bytes)});
  }
  const auto page = charsetguess::GuessCodePage(texts);
  ASSERT_TRUE(page);
  EXPECT_LT(page->Position(), tagread::kCodePageNames.size());
  const std::vector<tagread::ByteTextList> folder(5, texts);
  EXPECT_TRUE(charsetguess::GuessFolderCodePage(folder));
  // Every byte alone, and the C1 controls that no title holds.
  for (unsigned b = 0x80; b < 0x100; ++b)
    EXPECT_TRUE(charsetguess::GuessCodePage({{0, {static_cast<std::uint8_t>(b)}}})) << b;
}

}  // namespace
