// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DemoFile.h"
#include "InputFile.h"
#include "ReadImage.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using tagread::BodyRead;
using tagread::RecordList;
using tagread::TagReader;
using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;
using testsupport::TextBytes;

// Each image is read once with whole bodies and then twice with only the shown bytes, through the
// small-read opener and the ordinary one. The whole read is the reference: status, number of
// records and every compared field must match it, while Data must be empty in the short reads. The
// images put bodies below, at and above the shown length, at the end of the file, past it, and
// before a bad ID or padding. No expected texts are written down here, so an error common to both
// ways of reading goes unnoticed.
Bytes Filled(std::size_t size, std::uint8_t first) {
  Bytes body(size);
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(first + i * 7);
  return body;
}

// A text body of the given size: encoding byte, then Latin-1 letters.
Bytes TextBody(std::size_t size) {
  Bytes body(size, 'x');
  // The size must be at least 1, since the first byte is always written.
  body[0] = 0x00;
  return body;
}

// A demo file with the committed cover, as make-samples writes it.
Bytes DemoFile(std::uint8_t version) {
  std::ifstream in(ORVALIS_DEMO_COVER, std::ios::binary);
  return samples::BuildDemoFile(version, Bytes(std::istreambuf_iterator<char>(in), {}));
}

struct ImageCase {
  const char* Name;
  // A function and not the bytes, so an image is built when its test runs and not when the tests
  // are registered.
  std::function<Bytes()> Image;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.Name; }

struct ReadOutcome {
  int Status = 0;
  RecordList Records;
};

ReadOutcome Read(const std::string& list, const std::string& path, BodyRead bodies, tagread::InputFileOpener opener) {
  ReadOutcome outcome;
  // A new reader for each call, so no list or state loaded by one read can help the next.
  TagReader reader(list, std::move(opener), bodies);
  outcome.Status = reader.ReadTags(path, outcome.Records);
  return outcome;
}

class ListingReadTest : public ::testing::TestWithParam<ImageCase> {};

// Every text of every row is the same whether the bodies are read whole or only as far as
// the rows show them; only Data stays empty.
TEST_P(ListingReadTest, RowsAreThoseOfTheWholeRead) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  const TempFile file(GetParam().Image());
  const ReadOutcome whole = Read(list.Path(), file.Path(), BodyRead::Whole, tagread::OpenInputFile);
  for (const auto& opener : {tagread::InputFileOpener(tagread::OpenInputFileInSmallReads),
                             tagread::InputFileOpener(tagread::OpenInputFile)}) {
    const ReadOutcome shown = Read(list.Path(), file.Path(), BodyRead::ShownBytes, opener);
    EXPECT_EQ(shown.Status, whole.Status);
    // This has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(shown.Records.size(), whole.Records.size());
    for (std::size_t i = 0; i < whole.Records.size(); ++i) {
      const tagread::TagRecord &a = shown.Records[i], &b = whole.Records[i];
      EXPECT_EQ(a.TagName, b.TagName) << i;
      EXPECT_EQ(a.TagID, b.TagID) << i;
      EXPECT_EQ(a.Size, b.Size) << i;
      EXPECT_EQ(a.Encoding, b.Encoding) << i;
      EXPECT_EQ(a.Attribute, b.Attribute) << i;
      EXPECT_TRUE(a.Data.empty()) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ListingReadTest, ::testing::Values(
    ImageCase{"DemoFileVersion3", [] { return DemoFile(3); }},
    ImageCase{"DemoFileVersion4", [] { return DemoFile(4); }},
    ImageCase{"BodiesAroundTheShownLength", [] {
      Id3Image image;
      image.V2Header(3);
      for (const std::size_t size : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 4096u, 70000u})
        image.Frame("PRIV", Filled(size, static_cast<std::uint8_t>(size)));
      // The TIT2 frame is appended before image.size() is evaluated, so the 600 bytes of padding
      // follow the last frame.
      return image.Frame("TIT2", TextBody(5000)).PadTo(image.size() + 600).V1Block("T", "A", "", "", "", 1, 2).Image;
    }},
    ImageCase{"LargeBodyEndsTheFile", [] {
      return Id3Image().V2Header(4).Frame("TPE1", TextBody(20)).Frame("APIC", Filled(100000, 3), 4).Image;
    }},
    ImageCase{"LargeBodyPastTheEnd", [] {
      // The header declares 50000 bytes but 40000 follow, so the body runs 10000 past the end.
      return Id3Image().V2Header(3).Frame("TIT2", TextBody(8)).FrameHeader("APIC", 50000).Append(Filled(40000, 9)).Image;
    }},
    ImageCase{"LargeBodyThenABadID", [] {
      return Id3Image().V2Header(3).Frame("COMM", TextBody(3000)).Raw("tit2").PadTo(9000).Image;
    }},
    ImageCase{"ExtendedHeaderThenLargeFrames", [] {
      Id3Image image;
      image.V2Header(3, 0x40).UInt32BE(6).Fill(6, 0);
      // Twenty text bodies of 1500 bytes alternate with twenty of 9000, so long stretches to skip
      // lie between frames whose text is shown.
      for (int i = 0; i < 40; ++i) image.Frame(i % 2 ? "APIC" : "TIT2", i % 2 ? Filled(9000, 1) : TextBody(1500));
      return image.PadTo(image.size() + 100).Image;
    }},
    ImageCase{"ExtendedHeaderTooLarge", [] {
      return Id3Image().V2Header(4, 0x40).Syncsafe32(2000).PadTo(3000).V1Block("T", "", "", "", "", 0, 0).Image;
    }},
    ImageCase{"OnlyID3v1", [] { return Id3Image().AudioTo(4000).V1Block("Song", "Artist", "Album", "1999", "c", 3, 4).Image; }},
    ImageCase{"TooShort", [] { return Id3Image().V2Header(3).Frame("TIT2", TextBody(5)).PadTo(300).Image; }}),
  [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
