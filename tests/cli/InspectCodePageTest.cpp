// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Id3Image.h"
#include "InspectCodePage.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// "日本語" in Shift-JIS, and Cyrillic in CP1251: texts a guess tells apart.
const Bytes kShiftJis = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA};
const Bytes kCp1251 = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};

struct TextsCase {
  const char* Name;
  Bytes Image;
};

std::vector<TextsCase> Cases() {
  Bytes longText(1500, 0x82);  // past the window of 1,023 bytes the list shows
  longText[0] = 0;
  return {
      {"FramesOfEachKindThenV1",
       Id3Image()
           .V2Header(3, 0, 0)
           .Frame("TIT2", Join({{0}, kShiftJis}))
           .Frame("TPE1", Join({{1}, Text("\xFF\xFEh\0")}))                 // UTF-16: no text of its own
           .Frame("COMM", Join({{0}, Text("jpn"), {0}, kShiftJis, {0}}))  // language, description, text
           .Frame("USLT", {0, 'e', 'n', 'g'})                             // nothing after the language
           .Frame("APIC", Join({{0}, Text("image/png"), {0, 3, 0}}))      // no text frame
           .Frame("TALB", longText)
           .Frame("TCON", {})
           .PadTo(700)
           .V1Block("\x93\xFA\x96\x7B", "", "Album", "1999", "comment", 3, 17)},
      {"V1WithoutTrackOrV2", Id3Image().PadTo(600).V1Block("Title", "Artist", "", "", "", 0, 0)},
      {"ZeroBytesInsideAText", Id3Image().V2Header(4, 0, 0).Frame("TIT2", Join({{0}, kCp1251, {0}, kCp1251}), 4).PadTo(600)},
      // The list's walk ends at a frame the file does not hold in full; the texts before stay.
      {"FrameRunsPastTheEnd",
       Id3Image().V2Header(3, 0, 0).Frame("TIT2", Join({{0}, kCp1251})).Raw("TPE1").UInt32BE(5000).Byte(0).Byte(0).Fill(10, 'x').PadTo(600)},
      {"ExtendedHeaderSkipped",
       Id3Image().V2Header(3, 0x40, 0).UInt32BE(6).Fill(6, 0).Frame("TIT2", Join({{0}, kShiftJis})).PadTo(600)},
      {"ExtendedHeaderTooLarge", Id3Image().V2Header(3, 0x40, 0).UInt32BE(5000).Frame("TIT2", Join({{0}, kShiftJis})).PadTo(600)},
      {"ShorterThanTheListReads", Id3Image().V2Header(3, 0, 0).Frame("TIT2", Join({{0}, kShiftJis})).PadTo(300)},
  };
}

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.Name; }

class InspectCodePageTest : public ::testing::TestWithParam<TextsCase> {};

TEST_P(InspectCodePageTest, GathersTheTextsTheListingsReaderKeeps) {
  const Bytes& image = GetParam().Image;
  const testsupport::TempFile mp3(image);
  tagread::RecordList records;
  tagread::ByteTextList read;
  tagread::TagReader(tagread::DefaultDeclaredIDListPath(), tagread::OpenInputFile, tagread::BodyRead::ShownBytes)
      .ReadTags(mp3.Path(), records, read);
  // Gathered after another file's texts, as file after file: none of that file's stays.
  cli::ReusedByteTexts store;
  cli::ListedByteTexts(Cases().front().Image, store);
  cli::ListedByteTexts(image, store);
  const tagread::ByteTextList& gathered = store.Texts();
  ASSERT_EQ(gathered.size(), read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(gathered[i].Record, read[i].Record) << i;
    EXPECT_EQ(gathered[i].Bytes, read[i].Bytes) << i;
  }
  cli::InspectCodePage codePages(tagread::CodePageChoice::Automatic());
  codePages.For(Cases().front().Image);
  const auto guessed = codePages.For(image);
  const auto listed = charsetguess::ResolveCodePage(tagread::CodePageChoice::Automatic(), read);
  EXPECT_EQ(guessed.Page.Name(), listed.Page.Name());
  EXPECT_EQ(guessed.Guessed, listed.Guessed);
}

INSTANTIATE_TEST_SUITE_P(Images, InspectCodePageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TextsCase>& param) { return std::string(param.param.Name); });

// A file's texts after those of another, fewer or more, kept or let go: only its own, each
// with its own record and bytes.
TEST(ReusedByteTexts, EachFileHoldsOnlyItsOwnTexts) {
  const auto fill = [](cli::ReusedByteTexts& texts, std::size_t count, std::size_t length) {
    texts.Clear();
    for (std::size_t i = 0; i < count; ++i) texts.Add(10 * i).assign(length, static_cast<std::uint8_t>('a' + i % 26));
  };
  const std::size_t past = cli::ReusedByteTexts::kKeptTexts + 1;
  for (const auto& [before, after] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
           {0, 2}, {3, 1}, {2, 5}, {past, 2}, {2, past}}) {
    cli::ReusedByteTexts texts;
    fill(texts, before, 40);
    fill(texts, after, 3);
    ASSERT_EQ(texts.Texts().size(), after) << before << " then " << after;
    for (std::size_t i = 0; i < after; ++i) {
      EXPECT_EQ(texts.Texts()[i].Record, 10 * i);
      EXPECT_EQ(texts.Texts()[i].Bytes, Bytes(3, static_cast<std::uint8_t>('a' + i % 26)));
    }
  }
}

TEST(InspectCodePage, AChosenPageIsTakenWithoutAGuess) {
  const auto page = cli::InspectCodePage(tagread::CodePageChoice::Fixed(*tagread::CodePage::Find("CP932"))).For({});
  EXPECT_EQ(page.Page.Name(), "CP932");
  EXPECT_FALSE(page.Guessed);
}

}  // namespace
