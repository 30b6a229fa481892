// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ByteTexts.h"
#include "CharsetText.h"
#include "CodePage.h"
#include "ReadImage.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

// Reads images whose ID3 tags hold Shift_JIS bytes, keeps the raw bytes of the texts that are
// stored without a real charset, and decodes them again under a chosen code page. Each kept text
// names its row by an index into the record list, and DecodeByteTexts changes that row in place,
// so the records and texts of one read belong together. A plain read of the same image serves as
// the measure for what must stay unchanged.
const std::string kReplacement = "\xEF\xBF\xBD";

// value() throws when the name is not found, so a misspelt page fails the test instead of decoding
// under another one.
tagread::CodePage Page(const char* name) { return tagread::CodePage::Find(name).value(); }

Bytes Sjis(const std::string& text) { return testsupport::EncodeCharset(text, "CP932"); }

// V1Block takes its fields as strings; the result holds CP932 bytes, not UTF-8.
std::string SjisField(const std::string& text) {
  const Bytes bytes = Sjis(text);
  return std::string(bytes.begin(), bytes.end());
}

// Puts the parts one after another, such as an encoding byte, a language, a text and the zero that
// separates two strings.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Texts point into Records by index, so the two are handed back together.
struct Read {
  int Status = 0;
  tagread::RecordList Records;
  tagread::ByteTextList Texts;
};

// Reads the image as a load does, keeping its byte-for-byte texts, into records that may
// already hold rows.
Read ReadKeepingTexts(const Bytes& image, tagread::RecordList records = {}) {
  // Both files have to stay on disk until ReadTags returns, since the reader is given only their
  // paths.
  const testsupport::TempFile list(testsupport::TextBytes(testsupport::kTestIDList), ".txt");
  const testsupport::TempFile file(image);
  Read read;
  read.Records = std::move(records);
  tagread::TagReader reader(list.Path());
  read.Status = reader.ReadTags(file.Path(), read.Records, read.Texts);
  return read;
}

// A file tagged on a Japanese system: Shift_JIS everywhere the tag stores bytes as they are,
// beside frames whose encoding is declared and a binary frame that holds the same bytes.
Bytes JapaneseImage() {
  Id3Image image;
  image.V2Header(3)
      .Frame("TIT2", Join({{0x00}, Sjis("群青日和")}))                              // encoding 0
      .Frame("TPE1", {0x01, 0xFF, 0xFE, 0x71, 0x67, 0xAC, 0x4E})                    // UTF-16: 東京
      .Frame("COMM", Join({{0x00, 'j', 'p', 'n'}, Sjis("説明"), {0x00}, Sjis("本文")}))  // encoding 0, two strings
      .Frame("TXXX", Join({{0x00}, Sjis("曲"), {0x00}, Sjis("値")}))                 // encoding 0
      .Frame("TALB", Join({{0x03}, {0xE6, 0x95, 0x99}}))                             // UTF-8: 教
      .Frame("TCOM", Join({{0x05}, Sjis("作曲")}))                                   // unknown encoding
      .Frame("PRIV", Sjis("非公開"))                                                 // binary
      .Fill(16, 0x00)
      .PadTo(384);
  // Although it is added last, the V1 block gives the first rows: 0 to 6 come from it, and 7 to 13
  // from the frames in the order above.
  image.V1Block(SjisField("群青日和"), SjisField("東京事変"), SjisField("教育"), "2004", SjisField("名曲"), 3, 13);
  return image;
}

TEST(ByteTexts, KeptForV1FieldsAndEncodingZeroFramesOnly) {
  const Read read = ReadKeepingTexts(JapaneseImage());
  ASSERT_EQ(read.Status, 0);
  std::vector<std::string> names;
  for (const tagread::ByteText& text : read.Texts) names.push_back(read.Records.at(text.Record).TagName);
  // The V1 numbers 3 and 13 have no kept text, nor do the UTF-16, UTF-8, unknown-encoding and
  // binary frames. The last name belongs to TXXX, which the test list does not declare.
  EXPECT_EQ(names, (std::vector<std::string>{"[v1]title", "[v1]artist", "[v1]album", "[v1]year", "[v1]comment",
                                             "[v2.3]Title", "[v2.3]Comments", "[v2.3](Unknown ID)"}));
  // A frame's text as the list decodes it: after its encoding (and language), zeros as stops.
  EXPECT_EQ(read.Texts[6].Bytes, Join({Sjis("説明"), {'.'}, Sjis("本文")}));
}

TEST(ByteTexts, PlainReadAndLatin1ShowTheSameRows) {
  const testsupport::ReadResult plain = testsupport::ReadImage(JapaneseImage());
  Read read = ReadKeepingTexts(JapaneseImage());
  // Going to CP932 and then back to Latin-1 works only if each decode starts from the kept bytes
  // and not from the text shown at the moment.
  tagread::DecodeByteTexts(read.Texts, Page("CP932"), read.Records);
  tagread::DecodeByteTexts(read.Texts, tagread::CodePage(), read.Records);
  ASSERT_EQ(read.Records.size(), plain.Records.size());
  for (std::size_t i = 0; i < plain.Records.size(); ++i) {
    EXPECT_EQ(read.Records[i].Attribute, plain.Records[i].Attribute) << i;
    EXPECT_EQ(read.Records[i].Encoding, plain.Records[i].Encoding) << i;
  }
}

TEST(ByteTexts, CodePageShowsTextsAndLeavesEverythingElse) {
  const testsupport::ReadResult plain = testsupport::ReadImage(JapaneseImage());
  Read read = ReadKeepingTexts(JapaneseImage());
  tagread::DecodeByteTexts(read.Texts, Page("CP932"), read.Records);
  std::vector<std::string> attributes;
  for (const tagread::TagRecord& record : read.Records) attributes.push_back(record.Attribute);
  // Rows 12 and 13 are TCOM with its unknown encoding and the binary PRIV; both must look as they
  // do in a plain read.
  EXPECT_EQ(attributes, (std::vector<std::string>{"群青日和", "東京事変", "教育", "2004", "名曲", "3", "13",
                                                  "群青日和", "東京", "説明.本文", "曲.値", "教",
                                                  plain.Records[12].Attribute, plain.Records[13].Attribute}));
  for (std::size_t i = 0; i < plain.Records.size(); ++i) {
    EXPECT_EQ(read.Records[i].TagName, plain.Records[i].TagName);
    EXPECT_EQ(read.Records[i].Encoding, plain.Records[i].Encoding);  // "0(ISO-8859-1)" stays
    EXPECT_EQ(read.Records[i].Data, plain.Records[i].Data);
  }
}

TEST(ByteTexts, CutDoubleByteCharacterEndsV1FieldWithOneReplacement) {
  // "A" and 15 characters of two bytes: the 30-byte field holds the lead byte of the last.
  const std::string title = "A東京事変の群青日和と教育の名曲";
  // The cut falls inside a character only at this length, 1 + 15 * 2 = 31, so it is checked first.
  ASSERT_EQ(Sjis(title).size(), 31u);
  Id3Image image;
  image.PadTo(384).V1Block(SjisField(title), "", "", "", "", 0, 0);
  Read read = ReadKeepingTexts(image);
  tagread::DecodeByteTexts(read.Texts, Page("CP932"), read.Records);
  // The empty fields and the two zeros give no rows.
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_EQ(read.Records[0].Attribute, "A東京事変の群青日和と教育の名" + kReplacement);
}

TEST(ByteTexts, IndexesCountRowsAlreadyInTheList) {
  // Three blank rows stand for an earlier read. The first new text must therefore point to row 3,
  // and row 0 must stay blank after decoding.
  tagread::RecordList earlier(3);
  Read read = ReadKeepingTexts(JapaneseImage(), earlier);
  ASSERT_FALSE(read.Texts.empty());
  EXPECT_EQ(read.Texts.front().Record, 3u);
  tagread::DecodeByteTexts(read.Texts, Page("CP932"), read.Records);
  EXPECT_EQ(read.Records[3].Attribute, "群青日和");
  EXPECT_EQ(read.Records[0].Attribute, "");
}

}  // namespace
