// SPDX-License-Identifier: MIT
// The listing written from the walk of a file must be, byte for byte, what the records of
// the same read give through AppendJsonLine and AppendTagTable.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodePageGuess.h"
#include "Id3Image.h"
#include "JsonLineWriter.h"
#include "JsonLines.h"
#include "KeptWalk.h"
#include "MemoryFile.h"
#include "TagReader.h"
#include "TagTable.h"
#include "TagTableWriter.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

// Compares two routes from an MP3 image to its listing. The reference route reads records and
// hands them to AppendJsonLine or AppendTagTable; the tested one lets TagReader::Walk feed a
// writer directly, or feed a KeptWalk that is replayed into writers later. Images are built in
// memory by the helpers below, and the reader opens them through a function instead of the disk.
// The writers are shared by all images of a test, so each needs its Begin before a walk and its
// Finish after it, and anything left over from one file would spoil the next comparison.
constexpr const char* kListPath = "list";
constexpr const char* kMp3Path = "song.mp3";

// Names that need escapes of every kind, besides plain ones; some short, some with the one
// byte to escape at their end.
constexpr std::string_view kListText =
    "TIT2 Title\n"
    "COMM Comments\n"
    "TXXX Quote \" back \\ slash\n"
    "TPE1 C1 \xC2\x85 and \xE2\x80\xA8 line\n"
    "TALB Tab\there\n"
    "APIC \xE6\x9B\xB2 wide\n"
    "USLT Lyrics that end in \"\n"
    "SYLT Synced\t\n"
    "WXXX a\\b\n"
    "TOPE A name far longer than the padding that one copy of spaces makes, so that short rows are padded by more\n";

struct ListingCase {
  // Only labels failures, so it need not be unique: the forty random images share one name.
  const char* Name;
  Bytes Image;
};

// Stands in for the file system: the list path gives the table of frame names, the MP3 path a
// fresh copy of the image, and any other path a null pointer, as for a file that can't be opened.
std::unique_ptr<tagread::InputFile> Open(const std::string& path, const Bytes& image) {
  if (path == kListPath) return std::make_unique<testsupport::MemoryFile>(Bytes(kListText.begin(), kListText.end()));
  if (path == kMp3Path) return std::make_unique<testsupport::MemoryFile>(image);
  return nullptr;
}

// The opener holds the image by reference, so the image must outlive the reader. Temporaries must
// not be passed unless the reader ends in the same expression.
tagread::TagReader ListingReader(const Bytes& image, tagread::BodyRead bodies = tagread::BodyRead::ShownBytes) {
  return tagread::TagReader(kListPath, [&image](const std::string& path) { return Open(path, image); }, bodies,
                            tagread::ListReload::EveryRead);
}

// Puts the encoding byte before the text. A plain literal converted to string_view ends at its
// first zero byte, so texts with zeros inside are passed as std::string with an explicit length.
Bytes Text(std::uint8_t encoding, std::string_view text) {
  Bytes body{encoding};
  body.insert(body.end(), text.begin(), text.end());
  return body;
}

Bytes EveryByte(std::uint8_t lead) {
  Bytes body{lead};
  // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and the
  // loop would never end.
  for (unsigned b = 0; b < 256; ++b) body.push_back(static_cast<std::uint8_t>(b));
  return body;
}

Bytes Tagged(std::uint8_t version, const std::vector<std::pair<std::string_view, Bytes>>& frames) {
  Id3Image image;
  image.V2Header(version);
  for (const auto& [id, body] : frames) image.Frame(id, body, version);
  // The padding is counted from the end of the frames, so even a tag without much in it gives a
  // file of more than 600 bytes. The TooShort case leaves this step out.
  return image.PadTo(image.size() + 600);
}

// Puts an ID3v1 tag behind whatever head is given. Artist and album are fixed and hold a C1 byte,
// DEL, a control, quotes and a backslash, so every image built here needs escapes in its ID3v1
// rows too.
Bytes WithV1(Bytes head, std::string_view title, std::string_view comment, std::uint8_t track, std::uint8_t genre) {
  Id3Image image;
  image.Image = std::move(head);
  // Leaves room for the 128 bytes of an ID3v1 tag: an empty head becomes 384 bytes, and the whole
  // file 512.
  image.PadTo(512 - 128);
  return image.V1Block(title, "Artist \x85\x7F\x01", "Album \"x\" \\ y", "1999", comment, track, genre);
}

// Bodies of every encoding and of the shapes that each decoder treats apart.
std::vector<ListingCase> Cases() {
  const Bytes long16 = [] {
    // FF FE marks little-endian UTF-16, so each letter is its own byte followed by a zero. 1500
    // letters make a body of 3003 bytes.
    Bytes body{0x01, 0xFF, 0xFE};
    for (int i = 0; i < 1500; ++i) body.insert(body.end(), {static_cast<std::uint8_t>('a' + i % 26), 0x00});
    return body;
  }();
  const Bytes long8 = [] {
    Bytes body{0x03};
    while (body.size() < 1022) body.push_back('x');
    // The first of these characters lies at offsets 1022 to 1024, so a cut after 1024 bytes keeps
    // two of its three bytes.
    body.insert(body.end(), {0xE6, 0x9B, 0xB2, 0xE6, 0x9B, 0xB2});  // the window cuts the first
    return body;
  }();
  // Binary, several pieces of base64 long and not a multiple of three.
  const Bytes picture = [] {
    // 40001 is 3 * 13333 + 2, so the base64 ends in a group of two bytes with one = after it. The
    // fixed seed gives the same picture on every run.
    Bytes body(40001);
    std::mt19937 random(3);
    for (std::uint8_t& b : body) b = static_cast<std::uint8_t>(random());
    return body;
  }();
  // Each entry aims at one decision of a decoder. Utf8Invalid has an overlong form (C0 AF), a
  // surrogate (ED A0 80), a value above U+10FFFF (F4 90 80 80), a lone continuation byte and cut
  // sequences. In the surrogate case 3C D8 35 DF is the pair D83C DF35, 0x10000 + (0x3C << 10) +
  // 0x335 = U+1F335; the same two halves then follow apart, each without its partner.
  std::vector<ListingCase> cases = {
      {"Latin1EveryByte", Tagged(3, {{"TIT2", EveryByte(0x00)}})},
      {"BinaryEveryByte", Tagged(3, {{"APIC", EveryByte(0x00)}, {"PRIV", {0x00, 0x00, 'a', 0x00}}})},
      {"UnknownEncodings", Tagged(3, {{"TIT2", EveryByte(0x04)}, {"TPE1", Text(0xFF, "A\x85")}, {"TALB", Text(0x80, "x")}})},
      {"Utf8Valid", Tagged(4, {{"TIT2", Text(3, "caf\xC3\xA9 \xE6\x9B\xB2 \xF0\x9F\x8E\xB5 \xCC\x81")}})},
      {"Utf8ControlsAndSeparators",
       Tagged(4, {{"TIT2", Text(3, "a\x01\x1F\x7F\xC2\x80\xC2\x9F\xC2\xA0\xE2\x80\xA8\xE2\x80\xA9\"\\\n\t")}})},
      {"Utf8Invalid", Tagged(4, {{"TIT2", Text(3, "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \x80 \xE2\x82")},
                                  {"TPE1", Text(3, std::string("\xE2\x80\x00x\xC2", 5))},
                                  {"TALB", Text(3, "\xF0\x9F\x8E")}})},
      {"Utf8ZeroBytes", Tagged(3, {{"TIT2", Text(3, std::string("a\0b\0\0c", 6))}})},
      {"Utf16MarksAndOrders",
       Tagged(3, {{"TIT2", {0x01, 0xFF, 0xFE, 'h', 0, 'i', 0, 0xE9, 0}},
                  {"TPE1", {0x01, 0xFE, 0xFF, 0, 'h', 0x20, 0x28, 0, 0x85}},
                  {"TALB", {0x02, 0, 'n', 0, 'o', 0, 0x7F, 0, 0x01}},
                  {"TXXX", {0x01, 0xFF, 0xFE}},
                  {"TCON", {0x01}}})},
      {"Utf16OddLengthsAndSurrogates",
       Tagged(3, {{"TIT2", {0x01, 0xFF, 0xFE, 'a', 0, 'b'}},
                  {"TPE1", {0x01, 0xFF, 0xFE, 0x3C, 0xD8, 0x35, 0xDF, 0x3C, 0xD8, 'x', 0, 0x35, 0xDF}},
                  {"TALB", {0x02, 0xD8, 0x3C}},
                  {"TXXX", {0x01, 0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0}}})},
      {"JoinedStrings",
       Tagged(3, {{"COMM", {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 't', 0, '"', 0}},
                  {"COMM", {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0}},
                  {"COMM", {0x01, 'e', 'n'}},
                  {"USLT", {0x02, 'e', 'n', 'g', 0, 'a', 0, 0, 0, 'b', 0}},
                  {"SYLT", {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0}},
                  {"COMM", Text(0, std::string("eng\0desc\0text", 13))}})},
      {"EmptyFrames", Tagged(3, {{"TIT2", {}}, {"APIC", {}}, {"TPE1", {0x00}}, {"TALB", {0x03}}})},
      {"LongBodies", Tagged(3, {{"TIT2", long16}, {"TPE1", long8}, {"APIC", Bytes(5000, 0x00)}, {"TALB", EveryByte(0) }})},
      {"PictureOfManyPieces", Tagged(4, {{"APIC", picture}, {"TIT2", Text(0, "after")}})},
      {"Id3v1Only", WithV1({}, "Ti\xE9tle \x81\x9F \"q\"", "comment of thirty bytes fills!", 0, 0)},
      {"Id3v1WithTrackAndGenre", WithV1(Tagged(3, {{"TIT2", Text(0, "v2")}}), "T", "c", 7, 255)},
      {"Version2", Tagged(2, {{"TT2", Text(0, "old")}})},
      {"VersionOther", Tagged(0xFF, {{"TIT2", Text(0, "x")}})},
      {"ExtendedHeaderTooLarge",
       WithV1(Id3Image().V2Header(3, 0x40).UInt32BE(5000).Frame("TIT2", Text(0, "x")), "only v1", "", 0, 3)},
      {"TooShort", Id3Image().V2Header(3).Frame("TIT2", Text(0, "x"))},
      {"NoTags", Bytes(600, 0x20)},
      // More lines than are written into the output at once, padded past a block of spaces.
      {"ManyRowsBesideALongName", [] {
         // The single TOPE frame brings in the long name, which makes the name column wide for all
         // the TIT2 rows. Their texts grow from 250 to 549 bytes, so row lengths differ as well.
         std::vector<std::pair<std::string_view, Bytes>> frames = {{"TOPE", Text(0, "x")}};
         for (int i = 0; i < 300; ++i) frames.emplace_back("TIT2", Text(0, std::string(250 + i, 'a' + i % 26)));
         return WithV1(Tagged(3, frames), "T", "c", 1, 2);
       }()},
      {"WideAndCombiningForCutting",
       Tagged(3, {{"TIT2", Text(3, "\xE6\x9B\xB2\xE6\x9B\xB2\xE6\x9B\xB2\xE6\x9B\xB2 a\xCC\x81 \xF0\x9F\x8E\xB5")},
                  {"TPE1", Text(0, "a fairly long text that a narrow terminal cuts somewhere")},
                  {"APIC", Text(1, "\x01\x02\x03")}})},
  };
  // Random bodies of random encodings: the shapes nobody thought of.
  std::mt19937 random(7);
  // UFID is not in the name list above, so frames without a listed name are covered too.
  constexpr std::string_view kIDs[] = {"TIT2", "COMM", "USLT", "SYLT", "APIC", "TPE1", "WXXX", "UFID"};
  for (int n = 0; n < 40; ++n) {
    std::vector<std::pair<std::string_view, Bytes>> frames;
    for (int f = 0; f < 6; ++f) {
      Bytes body(random() % 80);
      // One byte in four is drawn from 0 to 3 and the rest from the whole range. Zero bytes thus
      // come up often enough to end strings inside such short bodies.
      for (std::uint8_t& b : body) b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 4 : random());
      // Encodings 0 to 3 are the ones ID3v2 defines, and 4 adds an unknown one. A body may have
      // length 0, where there is no first byte to set.
      if (!body.empty()) body[0] = static_cast<std::uint8_t>(random() % 5);
      frames.emplace_back(kIDs[random() % std::size(kIDs)], body);
    }
    cases.push_back({"Random", Tagged(static_cast<std::uint8_t>(3 + n % 2), frames)});
  }
  return cases;
}

// The expected line. Data holds the entire body, so with it the bodies must be read whole; without
// it the shown bytes are enough. The status goes into the line as it comes, so images that fail to
// read are compared as well.
std::string RecordJson(const Bytes& image, bool withData = false) {
  tagread::TagReader reader = ListingReader(image, withData ? tagread::BodyRead::Whole : tagread::BodyRead::ShownBytes);
  tagread::RecordList records;
  const tagread::ReadStatus status = reader.ReadTags(kMp3Path, records);
  std::string out;
  cli::AppendJsonLine(kMp3Path, status, records, withData, out);
  return out;
}

// The status is dropped here because the table function takes none; a failed read shows only
// through the records it left.
std::string RecordTable(const Bytes& image, std::size_t lineWidth) {
  tagread::TagReader reader = ListingReader(image);
  tagread::RecordList records;
  reader.ReadTags(kMp3Path, records);
  std::string out;
  cli::AppendTagTable(kMp3Path, records, out, lineWidth);
  return out;
}

// Whatever the spill takes, then what is left: the whole text.
struct Spilled {
  std::string Taken;
  cli::TextSpill Spill;
  // The function stored in Spill captures this, so a Spilled must stay where it was made: a copy
  // would still add to the Taken of the first one.
  explicit Spilled(std::size_t threshold)
      : Spill{threshold, [this](std::string& text) {
                Taken += text;
                // Without the clear, text already taken would stay in the output and be counted
                // twice when Taken and the rest are joined.
                text.clear();
              }} {}
};

TEST(ListingFromWalk, JsonLineIsTheRecordsLineForEveryCase) {
  cli::JsonLineWriter writer;  // one for every file, as a lister keeps it
  for (const ListingCase& c : Cases()) {
    tagread::TagReader reader = ListingReader(c.Image);
    // The same file is written with a threshold of 0 and of 1048576, and both must join to the
    // same text, so the places where pieces are handed over can't show in the output.
    for (const std::size_t threshold : {std::size_t{0}, std::size_t{1} << 20}) {
      Spilled spilled(threshold);
      std::string out;
      writer.Begin(kMp3Path, out, {}, spilled.Spill);
      // The walk runs first, as the argument, and fills the line; its status is then what Finish
      // gets to close the line with.
      writer.Finish(reader.Walk(kMp3Path, writer));
      EXPECT_EQ(spilled.Taken + out, RecordJson(c.Image)) << c.Name << ", spilled from " << threshold;
    }
  }
}

// Bodies read whole, each written as "Data" beside its row; a long one leaves in pieces.
TEST(ListingFromWalk, JsonLineWithDataIsTheRecordsLineWithData) {
  cli::JsonLineWriter writer(true);
  for (const ListingCase& c : Cases()) {
    // The writer's data flag and the reader's whole bodies belong together: with shown bytes only,
    // the base64 of a long body would lack its end.
    tagread::TagReader reader = ListingReader(c.Image, tagread::BodyRead::Whole);
    for (const std::size_t threshold : {std::size_t{0}, std::size_t{1} << 20}) {
      Spilled spilled(threshold);
      std::string out;
      writer.Begin(kMp3Path, out, {}, spilled.Spill);
      writer.Finish(reader.Walk(kMp3Path, writer));
      EXPECT_EQ(spilled.Taken + out, RecordJson(c.Image, true)) << c.Name << ", spilled from " << threshold;
    }
  }
}

// Kept whole, and past what a table keeps: then measured by one walk and written by a second.
TEST(ListingFromWalk, TableIsTheRecordsTableForEveryCaseAndWidth) {
  cli::TagTableWriter writer, measuring(0);
  for (const ListingCase& c : Cases()) {
    tagread::TagReader reader = ListingReader(c.Image);
    for (const std::size_t width : {cli::kWholeLines, std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{40}, std::size_t{80}}) {
      for (cli::TagTableWriter* table : {&writer, &measuring}) {
        table->Begin();
        reader.Walk(kMp3Path, *table);
        // Declared with the output outside the second walk, because rows still arrive during that
        // walk, after Finish has returned.
        Spilled spilled(0);
        std::string out;
        table->Finish(kMp3Path, out, width, {}, spilled.Spill);
        // Asked only after Finish: the first walk has then given the column widths, and the second
        // one brings the rows again to be written.
        if (table->WantsSecondWalk()) reader.Walk(kMp3Path, *table);
        EXPECT_EQ(spilled.Taken + out, RecordTable(c.Image, width))
            << c.Name << ", width " << width << (table == &measuring ? ", walked twice" : "");
      }
    }
  }
}

// A file's walk kept while its page is chosen, then written in that page: what the records
// give once the page is applied to them. Shift_JIS and UTF-8 texts in ID3v1 and in
// encoding-0 frames (one with zero bytes inside), beside texts of declared encodings that no
// page changes.
TEST(ListingFromWalk, KeptWalkInAChosenPageIsTheRecordsListingInThatPage) {
  // The second bytes, such as 6E, are mostly ASCII letters, so the same bytes also read as text in
  // a single-byte page.
  const std::string sjis = "\x83\x6E\x83\x69\x83\x7E\x83\x5A\x83\x4C";  // ハナミズキ
  // The explicit lengths 5 and 6 carry the zero bytes into the frames. In COMM, "eng" is followed
  // at once by a zero, which leaves the description empty before the text 83 6E.
  const Bytes head = Tagged(3, {{"TIT2", Text(0, sjis)},
                                {"TPE1", Text(0, std::string("\x88\xEA\0\x90\xC2", 5))},
                                {"TALB", Text(0, "caf\xC3\xA9")},
                                {"COMM", Text(0, std::string("eng\0\x83\x6E", 6))},
                                {"TCON", Text(1, "\xFF\xFEx\0")},
                                {"TXXX", {0x00}},
                                // ASCII, its controls and zero bytes too, reads alike in every page.
                                {"TIT3", Text(0, "plain \x01\x1F\x7F \"q\" \\ \t")},
                                {"TPE2", Text(0, std::string("ab\0cd", 5))},
                                {"APIC", EveryByte(0)}});
  // One image with both tags, one with ID3v1 alone and UTF-8 text in it, and one with ID3v2 alone,
  // so the page is settled from different sets of texts.
  const std::vector<Bytes> images = {WithV1(head, sjis, "\x88\xEA\x90\xC2", 3, 0),
                                     WithV1({}, "caf\xC3\xA9 \xE6\x9B\xB2", "", 0, 0), head};
  // Parsed choices are dereferenced unchecked, so only names that ParseCodePageChoice knows may
  // stand here.
  const std::vector<tagread::CodePageChoice> choices = {
      tagread::CodePageChoice::Automatic(), *tagread::ParseCodePageChoice("CP932"),
      *tagread::ParseCodePageChoice("UTF-8"), *tagread::ParseCodePageChoice("ISO-8859-1"),
      *tagread::ParseCodePageChoice("CP1251")};
  cli::KeptWalk kept, textsOnly(0);
  cli::JsonLineWriter json;
  cli::TagTableWriter table, measuring(0);
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (const tagread::CodePageChoice choice : choices) {
      tagread::TagReader reader = ListingReader(images[i]);
      tagread::RecordList records;
      tagread::ByteTextList texts;
      const tagread::ReadStatus status = reader.ReadTags(kMp3Path, records, texts);
      // Changes the records in place, so it has to come before both append calls below, which
      // write the expected texts.
      const charsetguess::ResolvedCodePage resolved = charsetguess::ApplyCodePage(choice, texts, records);
      // ISO-8859-1 gets an empty label. The tested writers receive this same string, so a
      // difference can only come from how the texts are decoded or laid out.
      const std::string label = resolved.Page.IsLatin1() ? "" : charsetguess::CodePageLabel(resolved);
      std::string expectedJson, expectedTable;
      cli::AppendJsonLine(kMp3Path, status, records, false, expectedJson, label);
      cli::AppendTagTable(kMp3Path, records, expectedTable, cli::kWholeLines, label);

      kept.Begin();
      const tagread::ReadStatus walked = reader.Walk(kMp3Path, kept);
      // The page can be settled only when all the texts are known, yet the writers need it in
      // their Begin. Keeping the walk bridges this: walk, resolve, then replay.
      const charsetguess::ResolvedCodePage chosen = charsetguess::ResolveCodePage(choice, kept.Texts());
      EXPECT_EQ(chosen, resolved) << "image " << i << ", " << tagread::CodePageChoiceName(choice);
      std::string jsonOut, tableOut;
      json.Begin(kMp3Path, jsonOut, label, {}, chosen.Page);
      kept.Replay(json);
      // The replay gives no status, so the one from the real walk is used.
      json.Finish(walked);
      table.Begin(chosen.Page);
      kept.Replay(table);
      table.Finish(kMp3Path, tableOut, cli::kWholeLines, label);
      std::string measuredOut;
      measuring.Begin(chosen.Page);
      kept.Replay(measuring);
      measuring.Finish(kMp3Path, measuredOut, cli::kWholeLines, label);
      // The first replay only measured; this one fills measuredOut, which is why it is compared
      // after this line and not after Finish.
      kept.Replay(measuring);
      EXPECT_EQ(measuredOut, expectedTable) << "image " << i << ", " << tagread::CodePageChoiceName(choice) << ", twice";

      // Too long to keep: the texts alone are kept, and the file is walked again to be written.
      textsOnly.Begin();
      reader.Walk(kMp3Path, textsOnly);
      EXPECT_FALSE(textsOnly.KeptWhole());
      // Ends the test on a mismatch, since the loop below indexes both lists up to the size of
      // one.
      ASSERT_EQ(textsOnly.Texts().size(), texts.size());
      for (std::size_t t = 0; t < texts.size(); ++t) {
        EXPECT_EQ(textsOnly.Texts()[t].Record, texts[t].Record);
        EXPECT_EQ(textsOnly.Texts()[t].Bytes, texts[t].Bytes);
      }
      EXPECT_EQ(jsonOut, expectedJson) << "image " << i << ", " << tagread::CodePageChoiceName(choice);
      EXPECT_EQ(tableOut, expectedTable) << "image " << i << ", " << tagread::CodePageChoiceName(choice);
    }
  }
}

}  // namespace
