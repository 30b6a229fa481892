// SPDX-License-Identifier: MIT
#include "FileScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LayoutImages.h"
#include "TempFile.h"

namespace {

using libraryscan::FileScanner;
using libraryscan::FileSummary;
using libraryscan::PictureFormat;
using libraryscan::ScannedFile;
using libraryscan::TagKind;
using testsupport::Bytes;
using namespace layouttest;

// The leading 0x00 is the ID3v2 encoding byte for ISO-8859-1. It is there even for an empty text,
// so Latin1("") is a frame body that names an encoding and holds no characters.
Bytes Latin1(std::string_view text) { return Join({{0x00}, Text(text)}); }

// A PNG of 300 x 200: mark, IHDR chunk length, "IHDR", width, height, then the rest of IHDR.
Bytes Png() {
  // The chunk length 13 is width and height at 4 bytes each plus the 5 bytes after them; the width
  // 0x012C is 256 + 44 = 300. The 40 bytes of 0x55 are filler where a real file has the chunk's
  // checksum and image data, so a reader has just the header to go by.
  return Join({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {0, 0, 0, 13}, Text("IHDR"), {0, 0, 0x01, 0x2C},
               {0, 0, 0, 0xC8}, {8, 2, 0, 0, 0}, Bytes(40, 0x55)});
}

Bytes PictureFrame(const Bytes& image) {
  // Both strings end in a zero byte, and the empty description is nothing but that byte. The image
  // therefore starts 13 bytes into the body: 1 + 9 + 1 + 1 + 1.
  return Frame("APIC", Join({{0x00},            // encoding: ISO-8859-1
                             Text("image/png"), {0x00},  // MIME type
                             {0x03},            // picture type: front cover
                             {0x00},            // empty description
                             image}));
}

// Image is the whole content of the file; the strings after it are what the summary must give, ""
// standing for no text.
struct ScanCase {
  const char* Name;
  Bytes Image;
  const char* Title;
  const char* Artist;
  const char* Album;
  const char* Track;
  const char* Tags;
};

// What --inspect shows of the same bytes: its tag blocks, its first picture, its findings.
struct Inspected {
  // Kind and file offset, in the order of the root's children. The test matches them with the
  // summary's tags by index, so the order counts.
  std::vector<std::pair<taglayout::NodeKind, std::uint64_t>> Blocks;
  // Points into the layout's tree and owns nothing: the layout must outlive this struct. Null when
  // no node has a picture.
  const taglayout::LayoutNode* Picture = nullptr;
  std::map<std::string, std::uint32_t> Kinds;
};

// Searches depth first, a node before its children, so the hit is the earliest picture in tree
// order. A null from one child lets the loop go on to the next.
const taglayout::LayoutNode* FirstPicture(const taglayout::LayoutNode& node) {
  if (node.Picture) return &node;
  for (const taglayout::LayoutNode& child : node.Children)
    if (const auto* found = FirstPicture(child)) return found;
  return nullptr;
}

// The result keeps a pointer into layout, so pass a named layout, not a temporary.
Inspected Inspect(const taglayout::Layout& layout) {
  using taglayout::NodeKind;
  Inspected inspected;
  // Looks at direct children of the root alone; a child of another kind is passed over.
  for (const taglayout::LayoutNode& node : layout.Root.Children)
    if (node.Kind == NodeKind::Id3v2 || node.Kind == NodeKind::Apev2 || node.Kind == NodeKind::Lyrics3 ||
        node.Kind == NodeKind::Id3v1)
      inspected.Blocks.emplace_back(node.Kind, node.Offset);
  inspected.Picture = FirstPicture(layout.Root);
  // Adds one per entry of the list and leaves finding.Count out, unlike
  // ThousandsOfTagsKeepASmallSummary, where findings are folded.
  for (const taglayout::Finding& finding : layout.Findings) ++inspected.Kinds[std::string(finding.Kind)];
  return inspected;
}

class FileScannerTest : public ::testing::TestWithParam<ScanCase> {};

// The same bytes are read twice, from disk by the scanner and from memory by LayOutImage, and the
// two must agree on tags, findings and picture. A new case thus states just its texts and tag
// names by hand.
TEST_P(FileScannerTest, SummaryAgreesWithTheLayoutAndTheList) {
  const ScanCase& c = GetParam();
  testsupport::TempFolder folder;
  const std::string path = folder.Write("song.mp3", c.Image);
  FileScanner scanner(TestName, {});
  const ScannedFile file = scanner.Scan({path, ""});
  const FileSummary& summary = file.Summary;

  const taglayout::Layout layout = LayOutImage(c.Image);
  const Inspected inspected = Inspect(layout);
  EXPECT_EQ(summary.Path, path);
  EXPECT_EQ(summary.Size, c.Image.size());
  EXPECT_GT(summary.ModifiedSeconds, 0);
  // Stops the test on a mismatch, because the loop below indexes both lists with one counter.
  ASSERT_EQ(summary.Tags.size(), inspected.Blocks.size());
  for (std::size_t i = 0; i < summary.Tags.size(); ++i) EXPECT_EQ(summary.Tags[i].Offset, inspected.Blocks[i].second);
  EXPECT_EQ(summary.TagsText(), c.Tags);

  // Assigned, not added: were a kind tallied twice, the later count would replace the earlier one
  // and the comparison with Kinds would fail.
  std::map<std::string, std::uint32_t> tallied;
  std::uint32_t faults = 0, warnings = 0, notes = 0;
  for (const auto& tally : summary.Findings) tallied[std::string(tally.Kind)] = tally.Count;
  for (const taglayout::Finding& finding : layout.Findings) {
    // Each comparison adds 0 or 1, so a finding raises just the counter of its own level.
    faults += finding.Level == taglayout::Severity::Fault;
    warnings += finding.Level == taglayout::Severity::Warning;
    notes += finding.Level == taglayout::Severity::Note;
  }
  EXPECT_EQ(tallied, inspected.Kinds);
  EXPECT_EQ(summary.Faults, faults);
  EXPECT_EQ(summary.Warnings, warnings);
  EXPECT_EQ(summary.Notes, notes);
  EXPECT_EQ(file.Findings.size(), layout.Findings.size());

  // Picture->Picture is the detail held by the node that FirstPicture found; the byte count is
  // compared with that node's own Length.
  if (inspected.Picture) {
    EXPECT_EQ(libraryscan::PictureFormatName(summary.Picture), inspected.Picture->Picture->Format);
    EXPECT_EQ(summary.PictureBytes, inspected.Picture->Length);
    EXPECT_EQ(summary.PictureWidth, inspected.Picture->Picture->Width);
    EXPECT_EQ(summary.PictureHeight, inspected.Picture->Picture->Height);
  } else {
    EXPECT_EQ(summary.Picture, PictureFormat::None);
  }
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Title), c.Title);
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Artist), c.Artist);
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Album), c.Album);
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Track), c.Track);
}

// The texts show which source wins. In Id3v24FrameBeforeV1Field the title comes from the frame and
// the artist from the ID3v1 block. In DuplicateTitleWarns the first TIT2 wins, and the empty TPE1
// still counts as the artist, so the block's "Artist" does not step in. The lambda turns Name into
// the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Images, FileScannerTest,
    ::testing::Values(
        ScanCase{"Id3v23WithPictureAndV1",
                 WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("Song")), Frame("TPE1", Latin1("Band")),
                                             Frame("TALB", Latin1("Record")), Frame("TRCK", Latin1("7/12")),
                                             PictureFrame(Png())}))),
                 "Song", "Band", "Record", "7/12", "ID3v2.3, ID3v1"},
        // The list shows no ID3v2.2 frames, so the texts are the ID3v1 block's.
        ScanCase{"Id3v22TextsComeFromV1",
                 WithAudioAndV1(Tag(2, Join({Frame22("TT2", Latin1("Short")), Frame22("TP1", Latin1("Old")),
                                             Frame22("TRK", Latin1("3"))}))),
                 "Title", "Artist", "", "", "ID3v2.2, ID3v1"},
        // The list reads the ID3v1 fields where no frame gives the text.
        ScanCase{"Id3v11Only",
                 Id3Image().AudioTo(640).V1Block("V1 title", "V1 artist", "V1 album", "1999", "", 4, 17).Image,
                 "V1 title", "V1 artist", "V1 album", "4", "ID3v1.1"},
        ScanCase{"Id3v24FrameBeforeV1Field",
                 WithAudioAndV1(Tag(4, Frame("TIT2", Join({{0x03}, Text("Über")}), 4))), "Über", "Artist", "", "",
                 "ID3v2.4, ID3v1"},
        // A tag that declares more bytes than the file holds: faults, and a walk the list stops.
        ScanCase{"TagRunsPastTheEnd",
                 Id3Image().V2Header(3, 0, 5000).Append(Frame("TIT2", Latin1("Cut"))).PadTo(600).Image, "Cut", "", "",
                 "", "ID3v2.3"},
        ScanCase{"DuplicateTitleWarns",
                 WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("One")), Frame("TIT2", Latin1("Two")),
                                             Frame("TPE1", Latin1(""))}))),
                 "One", "", "", "", "ID3v2.3, ID3v1"},
        ScanCase{"NoTagsAtAll", Id3Image().AudioTo(700).Image, "", "", "", "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

// 3000 complete ID3v2.3 tags stand one after another, with no audio. The summary must stay bounded
// while its counts still cover every finding.
TEST(FileScanner, ThousandsOfTagsKeepASmallSummary) {
  Bytes image;
  for (int i = 0; i < 3000; ++i) {
    const Bytes tag = Tag(3, Frame("TIT2", Latin1("x")));
    image.insert(image.end(), tag.begin(), tag.end());
  }
  testsupport::TempFolder folder;
  const std::string path = folder.Write("many.mp3", image);
  FileScanner scanner(TestName, {});
  const ScannedFile file = scanner.Scan({path, ""});
  // The tag list is cut at the limit, whereas the tallies below are not allowed to lose anything.
  EXPECT_EQ(file.Summary.Tags.size(), libraryscan::kMaxTagsKept);
  std::uint32_t counted = 0;
  for (const auto& tally : file.Summary.Findings) counted += tally.Count;
  // A finding of the folded tags stands for every copy it counts.
  std::uint64_t found = 0;
  for (const taglayout::Finding& finding : file.Findings) found += finding.Count;
  EXPECT_EQ(counted, found);
  EXPECT_LE(file.Summary.Findings.size(), 8u) << "one tally per kind, however many findings";
}

TEST(FileScanner, WithoutTextsReadsOnlyTheLayout) {
  testsupport::TempFolder folder;
  const std::string path = folder.Write("a.mp3", WithAudioAndV1(Tag(3, Frame("TIT2", Latin1("Song")))));
  // The false turns the texts off; the other tests pass {} and get them. The tags must still be
  // found, though the title "Song" in the file is not reported.
  FileScanner scanner(TestName, {false});
  const ScannedFile file = scanner.Scan({path, ""});
  EXPECT_EQ(file.Summary.TagsText(), "ID3v2.3, ID3v1");
  EXPECT_TRUE(file.Summary.Texts.empty());
}

struct UnreadableCase {
  const char* Name;
  const char* Path;     // inside the folder; "" for the folder itself
  const char* Problem;  // the entry's own problem, or ""
  const char* Text;
};

class UnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

// A path that cannot be scanned gives an ordinary result with a single fault in it, so a caller
// handles it like any other file.
TEST_P(UnreadableTest, IsOneFaultOfItsOwnKind) {
  const UnreadableCase& c = GetParam();
  testsupport::TempFolder folder;
  FileScanner scanner(TestName, {});
  // An empty Path cannot be joined to a name; it selects the folder itself, which exists but is no
  // file.
  const std::string path = std::string(c.Path).empty() ? folder.Path() : folder.Join(c.Path);
  // In WalkProblem nothing is ever written at "x", yet the expected text is "Permission denied"
  // and not "No such file or directory": a problem the entry brings along takes precedence over
  // what opening the path would say.
  const ScannedFile file = scanner.Scan({path, c.Problem});
  ASSERT_EQ(file.Findings.size(), 1u);
  EXPECT_EQ(file.Findings[0].Kind, libraryscan::kUnreadable.Name);
  EXPECT_EQ(file.Findings[0].Text, c.Text);
  ASSERT_EQ(file.Summary.Findings.size(), 1u);
  EXPECT_EQ(file.Summary.Findings[0].Count, 1u);
  EXPECT_EQ(file.Summary.Faults, 1u);
}

INSTANTIATE_TEST_SUITE_P(Entries, UnreadableTest,
                         ::testing::Values(UnreadableCase{"Missing", "gone.mp3", "", "No such file or directory"},
                                           UnreadableCase{"Folder", "", "", "a folder, not a file"},
                                           UnreadableCase{"WalkProblem", "x", "Permission denied", "Permission denied"}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(FileSummary, TextsStopAtAZeroByteAndKeepTheirPlaces) {
  FileSummary summary;
  // The length 6 is needed: built from the literal alone, the view would end at the zero byte and
  // the cut would go untested. The empty artist must keep its place, or "Album" would be read as
  // the artist.
  summary.SetTexts(std::string_view("Ti\0tle", 6), "", "Album", "9");
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Title), "Ti");
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Artist), "");
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Album), "Album");
  EXPECT_EQ(summary.TextOf(FileSummary::Text::Track), "9");
  // A summary whose texts were never set answers with an empty text.
  EXPECT_EQ(FileSummary().TextOf(FileSummary::Text::Album), "");
}

}  // namespace
