// SPDX-License-Identifier: MIT
#include "ReaderEvidence.h"

#include <gtest/gtest.h>

#include "ConflictImages.h"
#include "FileLayout.h"
#include "PlayersJson.h"

namespace {

using readerviews::Field;
using readerviews::PlayersEvidence;
using namespace readerviews_test;
using testsupport::MpegFrames;
using testsupport::PngBytes;

// A helper report of one reader per fields object given, named R0, R1, ...
std::string Report(const std::vector<std::string>& reports, const std::vector<std::string>& statuses = {}) {
  // Each entry of reports is a run of JSON members without outer braces, spliced in after
  // "problem". It must not be empty, or a trailing comma would make the report invalid. Statuses
  // go in unescaped, so they must hold no quotes or backslashes.
  std::string text = "{\"path\":\"f.mp3\",\"readers\":[";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (i > 0) text += ',';
    // Readers past the end of statuses count as "ok", so a test lists statuses only when one of
    // them failed.
    const std::string status = i < statuses.size() ? statuses[i] : "ok";
    text += "{\"reader\":\"R" + std::to_string(i) + "\",\"used_by\":\"u\",\"status\":\"" + status +
            "\",\"report\":{\"version\":\"1\",\"problem\":\"\"," + reports[i] + "}}";
  }
  return text + "]}";
}

PlayersEvidence Evidence(const Bytes& image, const std::vector<std::string>& reports,
                         const std::vector<std::string>& statuses = {}) {
  // The layout comes from the same image the readers are said to have read, since the evidence
  // points to its nodes by offset.
  const taglayout::Layout layout = taglayout::LayOut(image, {});
  const auto evidence = readerviews::BuildEvidence(Report(reports, statuses), layout);
  EXPECT_TRUE(evidence);
  // EXPECT_TRUE records a failure but does not stop, so an empty result is returned in place of
  // dereferencing a missing one.
  return evidence.value_or(PlayersEvidence{});
}

// The result refers into the evidence, so callers keep that in a named variable for as long as
// they use the cell. The reader index is checked by at(), while the field's enum value indexes
// Fields directly.
const readerviews::FieldEvidence& Cell(const PlayersEvidence& evidence, std::size_t reader, Field field) {
  return evidence.Readers.at(reader).Fields[static_cast<std::size_t>(field)];
}

// The text "Rock" is nowhere in these files: the ID3v2 frame holds "(17)" and the ID3v1 block the
// byte 17. The match therefore has to go through the genre number. With both present, one source
// is given, the ID3v2 one. In the second file the genre is the last byte of the ID3v1 block, hence
// size() - 1.
TEST(ReaderEvidence, GenreNameComesFromTheNumbersNode) {
  const Bytes image = Join({V2Tag(3, Texts(3, {{"TCON", "(17)"}})), MpegFrames(4), V1("t", "a", 17)});
  const PlayersEvidence evidence = Evidence(image, {R"("fields":{"genre":["Rock"]})"});
  const auto& genre = Cell(evidence, 0, Field::Genre);
  ASSERT_EQ(genre.Sources.size(), 1u);
  EXPECT_EQ(genre.Sources[0].Tag, "ID3v2.3");  // the ID3v2 tag before the ID3v1 block holding the same
  EXPECT_EQ(genre.Sources[0].Frame, "TCON");
  const Bytes v1Only = Join({MpegFrames(4), V1("t", "a", 17)});
  const PlayersEvidence v1Evidence = Evidence(v1Only, {R"("fields":{"genre":["Rock"]})"});
  const auto& v1Genre = Cell(v1Evidence, 0, Field::Genre);
  ASSERT_EQ(v1Genre.Sources.size(), 1u);
  EXPECT_EQ(v1Genre.Sources[0].Frame, "genre");
  EXPECT_EQ(v1Genre.Sources[0].NodeOffset, v1Only.size() - 1);
}

// The explicit length 7 keeps the NUL that splits the frame into two values; a plain literal would
// stop at "One". The shown value is joined with "; ", yet each part keeps its own source, in file
// order.
TEST(ReaderEvidence, JoinedValuesNameEachOfTheirNodes) {
  const Bytes image = Join({V2Tag(4, {{"TPE1", TextBody(std::string("One\0Two", 7), 4)}}), MpegFrames(4)});
  const PlayersEvidence evidence = Evidence(image, {R"("fields":{"artist":["One","Two"]})"});
  const auto& artist = Cell(evidence, 0, Field::Artist);
  EXPECT_EQ(artist.Value, "One; Two");
  ASSERT_EQ(artist.Sources.size(), 2u);
  EXPECT_LT(artist.Sources[0].NodeOffset, artist.Sources[1].NodeOffset);
  EXPECT_TRUE(artist.Derived.empty());
}

// A value that matches no node is kept and marked with kInNoTag, so it cannot pass for something
// stored in the file.
TEST(ReaderEvidence, AValueNoNodeHoldsIsInNoTag) {
  const Bytes image = Join({V2Tag(3, Texts(3, {{"TIT2", "Stored"}})), MpegFrames(4)});
  const PlayersEvidence evidence = Evidence(image, {R"("fields":{"title":["Invented"]})"});
  const auto& title = Cell(evidence, 0, Field::Title);
  EXPECT_TRUE(title.Sources.empty());
  EXPECT_EQ(title.Derived, readerviews::kInNoTag);
}

// Without a TLEN frame, the reader's own "how" text explains the duration. TLEN counts
// milliseconds, so 3512 is 3.512 s against the reported 3.5 s: the 12 ms between them must not
// prevent the match.
TEST(ReaderEvidence, DurationIsDerivedUnlessATlenFrameHoldsIt) {
  const std::string reader = R"("fields":{},"duration":{"seconds":3.5,"how":"from the bitrate"})";
  const Bytes plain = Join({V2Tag(3, Texts(3, {{"TIT2", "t"}})), MpegFrames(4)});
  const PlayersEvidence plainEvidence = Evidence(plain, {reader});
  const auto& derived = Cell(plainEvidence, 0, Field::Duration);
  EXPECT_EQ(derived.Value, "3.500 s");
  EXPECT_EQ(derived.Derived, "from the bitrate");
  const Bytes withLength = Join({V2Tag(3, Texts(3, {{"TLEN", "3512"}})), MpegFrames(4)});
  const PlayersEvidence storedEvidence = Evidence(withLength, {reader});
  const auto& stored = Cell(storedEvidence, 0, Field::Duration);
  ASSERT_EQ(stored.Sources.size(), 1u);
  EXPECT_EQ(stored.Sources[0].Frame, "TLEN");
}

// The frame calls a PNG image/jpeg, and the reader repeats that label. The report gives the
// image's length but no pixel size, so 6x9 can come only from the layout node, found despite the
// wrong label.
TEST(ReaderEvidence, CoverIsMatchedByItsBytesAndTakesThePixelSizeFromTheNode) {
  const Bytes png = PngBytes(6, 9);
  const Bytes image = Join({V2Tag(3, {{"APIC", PictureBody("image/jpeg", 3, png)}}), MpegFrames(4)});
  const std::string cover = R"("fields":{},"cover":{"type_number":3,"format":"image/jpeg","bytes":)" +
                            std::to_string(png.size()) + R"(,"count":1})";
  const PlayersEvidence evidence = Evidence(image, {cover});
  const auto& shown = Cell(evidence, 0, Field::Cover);
  ASSERT_EQ(shown.Sources.size(), 1u);
  EXPECT_EQ(shown.Sources[0].Frame, "APIC");
  EXPECT_EQ(shown.Value, "Cover (front), image/jpeg, 6x9, " + std::to_string(png.size()) + " bytes");
}

// R3 reports "One" as R1 does, but its status is a fault, so the text must not name it. The artist
// is the same everywhere and gives no finding, which leaves exactly one. Title offsets point at
// the text itself: 10 bytes of tag header + 10 of frame header + 1 encoding byte = 21, and 3 bytes
// of "TAG" into the 128-byte ID3v1 block, which is 125 from the end.
TEST(ReaderEvidence, DisagreementNamesWhoShowsWhatAndLeavesFaultedReadersOut) {
  const Bytes image = Join({V2Tag(3, Texts(3, {{"TIT2", "Two"}})), MpegFrames(4), V1("One", "a")});
  const std::string two = R"("fields":{"title":["Two"],"artist":["a"]})";
  const std::string one = R"("fields":{"title":["One"],"artist":["a"]})";
  const auto evidence = Evidence(image, {two, one, two, one}, {"ok", "ok", "ok", "X ended on signal 11 after 0.1 s"});
  ASSERT_EQ(evidence.Findings.size(), 1u);
  const readerviews::ReadersFinding& finding = evidence.Findings[0];
  EXPECT_EQ(finding.About, Field::Title);
  EXPECT_EQ(finding.Text, "Title: R0 and R2 show \"Two\" (from ID3v2.3 TIT2 at 21); R1 shows \"One\" (from ID3v1.1 title at " +
                              std::to_string(image.size() - 125) + ")");
  std::string json;
  readerviews::AppendPlayersJson("f.mp3", evidence, json);
  // The JSON finding carries a single node_offset, here that of the first value named in the text,
  // R0's title at 21.
  EXPECT_NE(json.find(R"("findings":[{"kind":"readers-disagree","severity":"warning","field":"title","node_offset":21,)"),
            std::string::npos)
      << json;
}

// The cause a finding gives, where the layout shows one.
struct ReasonCase {
  const char* Name;
  Bytes Image;
  std::string First, Second;  // the two readers' fields
  const char* Why;
};
// Each row runs one file past two made-up readers, R0 with First and R1 with Second, and checks
// the cause given for their difference.
class DisagreementReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(DisagreementReasonTest, NamesTheCause) {
  const ReasonCase& c = GetParam();
  const PlayersEvidence evidence = Evidence(c.Image, {c.First, c.Second});
  // Exactly one finding is required, so the two readers of a row may differ in one field only.
  ASSERT_EQ(evidence.Findings.size(), 1u);
  EXPECT_NE(evidence.Findings[0].Text.find(std::string(". Why: ") + c.Why), std::string::npos) << evidence.Findings[0].Text;
}

// In the two rows about a second tag and about filling from ID3v1, the titles agree and only the
// album or artist differs, so the cause must explain a field one reader lacks. In the last row the
// bytes C3 A9 are two characters as ISO-8859-1 but one, U+00E9, as UTF-8. Names become test names,
// so they must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Causes, DisagreementReasonTest,
    ::testing::Values(
        ReasonCase{"TagAfterJunk", Join({Bytes(50, 'j'), V2Tag(3, Texts(3, {{"TIT2", "Two"}})), MpegFrames(4), V1("One", "a")}),
                   R"("fields":{"title":["Two"]})", R"("fields":{"title":["One"]})",
                   "the ID3v2 tag starts at byte 50, after bytes that are no tag: R0 finds it there, R1 does not"},
        ReasonCase{"SecondId3v2Tag",
                   Join({V2Tag(4, Texts(4, {{"TIT2", "Four"}})), V2Tag(3, Texts(3, {{"TALB", "Three"}})), MpegFrames(4)}),
                   R"("fields":{"title":["Four"]})", R"("fields":{"title":["Four"],"album":["Three"]})",
                   "the file holds two ID3v2 tags: R1 reads the second one too, R0 does not"},
        ReasonCase{"ApeBeforeId3v1", Join({MpegFrames(4), ApeTag({{"Title", "Ape"}}), V1("One", "a")}),
                   R"("fields":{"title":["Ape"]})", R"("fields":{"title":["One"]})",
                   "R0 prefers the APEv2 tag to the ID3v1 block; R1 does not read APEv2"},
        ReasonCase{"Id3v1FillsWhatId3v2Lacks", Join({V2Tag(3, Texts(3, {{"TIT2", "t"}})), MpegFrames(4), V1("t", "a")}),
                   R"("fields":{"title":["t"]})", R"("fields":{"title":["t"],"artist":["a"]})",
                   "R1 fills the field from the ID3v1 block where the ID3v2 tag has none; R0 keeps to the ID3v2 tag"},
        ReasonCase{"Id3v1ReadAsUtf8", Join({MpegFrames(4), V1("Caf\xC3\xA9", "a")}),
                   R"("fields":{"title":["Caf\u00c3\u00a9"]})", R"("fields":{"title":["Caf\u00e9"]})",
                   "the same bytes, decoded two ways: ID3v1 names no encoding, and R1 takes valid UTF-8 as UTF-8"}),
    [](const ::testing::TestParamInfo<ReasonCase>& param) { return std::string(param.param.Name); });

// The list mixes text that is not JSON with valid JSON of the wrong shape: an array at the top,
// and "readers" as a number. Both must give no evidence.
TEST(ReaderEvidence, RefusesWhatIsNotTheHelpersReport) {
  const taglayout::Layout layout = taglayout::LayOut(Bytes{}, {});
  for (const char* text : {"", "[]", "{\"readers\":3}", "{\"readers\":[", "not json"})
    EXPECT_FALSE(readerviews::BuildEvidence(text, layout)) << text;
}

}  // namespace
