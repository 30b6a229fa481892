// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>

#include "AllocationProbe.h"
#include "BadByteFile.h"
#include "CheckedRead.h"
#include "Id3Image.h"
#include "RealisticTag.h"
#include "TempFile.h"

namespace hostile {
namespace {

using testsupport::ForwardingInputFile;
using testsupport::Id3Image;
using testsupport::OpenWrapped;
using testsupport::TempFile;
using testsupport::WithBadByte;

// A bad byte anywhere in the tag: ReadTags raises EIO, and the records appended before it
// are exactly those of the frames that lie whole before the bad byte, behind what the list
// held already. A bad byte past the last header read changes nothing.
TEST(ReadFault, AtEveryByteOfTheTagRaisesAndKeepsTheRecordsBefore) {
  const RealisticTag tag = MakeRealisticTag();
  const TempFile file(tag.Image);
  const ReadResult whole = ReadChecked(file.Path());
  ASSERT_EQ(whole.Records.size(), RealisticTag::kV1Records + tag.Frames.size());
  const std::size_t lastRead = tag.PaddingStart + 10;  // the header read that ends the walk

  for (std::uint64_t bad = 0; bad <= lastRead + 16; ++bad) {
    SCOPED_TRACE("bad byte at " + std::to_string(bad));
    const FileFingerprint before = FileFingerprint::Of(file.Path());
    tagread::TagRecord held;
    held.TagName = "held";
    tagread::RecordList records{held};
    tagread::TagReader reader(tagread::DefaultDeclaredIDListPath(), WithBadByte(file.Path(), bad));
    bool raised = false;
    try {
      EXPECT_EQ(reader.ReadTags(file.Path(), records), tagread::kReadOk);
    } catch (const std::system_error& error) {
      raised = true;
      EXPECT_EQ(error.code(), std::errc::io_error);
    }
    EXPECT_EQ(raised, bad < lastRead);
    EXPECT_EQ(FileFingerprint::Of(file.Path()), before);
    EXPECT_EQ(FirstBrokenPromise(records), "");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].TagName, "held");

    const auto frames = static_cast<std::size_t>(std::count_if(
        tag.Frames.begin(), tag.Frames.end(), [&](const RealisticTag::Frame& frame) { return frame.End <= bad; }));
    ASSERT_EQ(records.size(), 1 + RealisticTag::kV1Records + frames);
    for (std::size_t i = 1; i < records.size(); ++i) {
      EXPECT_EQ(records[i].TagName, whole.Records[i - 1].TagName);
      EXPECT_EQ(records[i].Data, whole.Records[i - 1].Data);
      EXPECT_EQ(records[i].Attribute, whole.Records[i - 1].Attribute);
    }
  }
}

// The declared list is read through the tag file's opener: a bad byte in it raises from
// ReadTags, whether the first read meets it or a later one, and no record is appended.
TEST(ReadFault, InTheDeclaredListRaisesBeforeAnyRecord) {
  const TempFile file(MakeRealisticTag().Image);
  const std::string list = tagread::DefaultDeclaredIDListPath();
  for (const std::uint64_t bad : {0u, 100u}) {
    SCOPED_TRACE("bad byte at " + std::to_string(bad));
    tagread::TagReader reader(list, WithBadByte(list, bad));
    tagread::RecordList records;
    EXPECT_THROW(reader.ReadTags(file.Path(), records), std::system_error);
    EXPECT_TRUE(records.empty());
  }
}

// A real file that reports a greater length than it delivers, as one cut short by another
// program while it is read.
class LongerThanItIs final : public ForwardingInputFile {
 public:
  LongerThanItIs(std::unique_ptr<tagread::InputFile> inner, std::uint64_t length)
      : ForwardingInputFile(std::move(inner)), ClaimedLength(length) {}
  std::uint64_t Length() const override { return ClaimedLength; }

 private:
  std::uint64_t ClaimedLength;
};

tagread::InputFileOpener ClaimingLength(const std::string& path, std::uint64_t length) {
  return OpenWrapped<LongerThanItIs>(path, length);
}

struct ShrunkCase {
  const char* Name;
  std::uint32_t BodySize;  // what the second frame claims, inside the claimed length
};

void PrintTo(const ShrunkCase& c, std::ostream* out) { *out << c.Name; }

class ShrunkFileTest : public ::testing::TestWithParam<ShrunkCase> {};

// The body read comes back incomplete: the walk ends there without a record for the frame.
TEST_P(ShrunkFileTest, BodyCutShortEndsTheWalkWithoutItsRecord) {
  const TempFile file(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'F', 'i', 'r', 's', 't'})
                          .FrameHeader("APIC", GetParam().BodySize).Field("image", 100).PadTo(1024));
  const ReadResult result = ReadChecked(file.Path(), ClaimingLength(file.Path(), 1 << 20));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  ASSERT_EQ(result.Records.size(), 1u);
  EXPECT_EQ(result.Records[0].Attribute, "First");
}

INSTANTIATE_TEST_SUITE_P(Bodies, ShrunkFileTest, ::testing::Values(
    ShrunkCase{"SmallBody", 1000},    // read into the body window
    ShrunkCase{"LargeBody", 100000}),  // read straight into Data
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Memory that cannot be had for a large body: a file that claims 5 GiB lets a body of 2 GiB
// pass the end-of-file test; std::bad_alloc passes through ReadTags, the records before the
// frame stay, and nothing near 2 GiB is ever allocated.
TEST(MemoryFault, LargeBodyWithoutMemoryRaisesBadAllocAndKeepsTheRecordsBefore) {
  const TempFile file(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'F', 'i', 'r', 's', 't'})
                          .FrameHeader("APIC", 0x7FFFFFFF).PadTo(4096));
  tagread::TagReader reader(tagread::DefaultDeclaredIDListPath(), ClaimingLength(file.Path(), 5ull << 30));
  tagread::RecordList records;
  AllocationProbe probe(64 << 20);
  EXPECT_THROW(reader.ReadTags(file.Path(), records), std::bad_alloc);
  EXPECT_EQ(probe.Refused(), 1u);
  EXPECT_EQ(probe.Largest(), 0x7FFFFFFFu) << "the body's allocation was the one refused";
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Attribute, "First");
}

}  // namespace
}  // namespace hostile
