// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "AllocationProbe.h"
#include "CheckedRead.h"
#include "Id3Image.h"
#include "TempFile.h"

namespace hostile {
namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;

constexpr std::size_t kFileSize = 3000;
constexpr std::size_t kV1Records = 2;      // title and genre
constexpr std::size_t kFileBuffer = 65536;  // the file layer reads through a buffer this big

// How the second frame's size field stands to the file.
enum class Claim { Raw, OneByteTooMany, ExactlyToTheEnd };

struct SizeCase {
  const char* Name;
  std::uint8_t Version;
  Claim How;
  std::uint32_t RawField;  // the four size bytes, most significant first, for Claim::Raw
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.Name; }

class DeclaredFrameSizeTest : public ::testing::TestWithParam<SizeCase> {};

// A PRIV frame that claims more than the file holds ends the walk before it and allocates
// nothing for it; one that reaches exactly to the end of the file is listed.
TEST_P(DeclaredFrameSizeTest, ClaimBeyondTheFileEndsTheWalkAndAllocatesNothingForIt) {
  const SizeCase& c = GetParam();
  Id3Image image;
  image.V2Header(c.Version).Frame("TIT2", {0x00, 'K', 'e', 'p', 't'}, c.Version);
  const std::size_t bodyAt = image.size() + 10;
  const auto left = static_cast<std::uint32_t>(kFileSize - bodyAt);
  image.Raw("PRIV");                                                  // frame ID
  if (c.How == Claim::Raw) {
    image.UInt32BE(c.RawField);                                       // size bytes as given
  } else {
    const std::uint32_t size = c.How == Claim::ExactlyToTheEnd ? left : left + 1;
    if (c.Version > 3) image.Syncsafe32(size); else image.UInt32BE(size);
  }
  image.Byte(0).Byte(0);                                              // frame flags
  image.Field("body", 200).PadTo(kFileSize - 128).V1Block("Title", "", "", "", "", 0, 17);
  ASSERT_EQ(image.size(), kFileSize);
  const TempFile file(image);

  AllocationProbe probe;
  const ReadResult result = ReadChecked(file.Path());
  EXPECT_LE(probe.Largest(), std::max(kFileSize, kFileBuffer));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  const bool listed = c.How == Claim::ExactlyToTheEnd;
  ASSERT_EQ(result.Records.size(), kV1Records + 1 + (listed ? 1 : 0));
  EXPECT_EQ(result.Records[kV1Records].Attribute, "Kept");
  if (listed) {
    const Bytes rest(image.bytes().begin() + static_cast<std::ptrdiff_t>(bodyAt), image.bytes().end());
    EXPECT_EQ(result.Records.back().Data, rest);
  }
}

INSTANTIATE_TEST_SUITE_P(Claims, DeclaredFrameSizeTest, ::testing::Values(
    SizeCase{"V3Claims7F7F7F7F", 3, Claim::Raw, 0x7F7F7F7F},
    SizeCase{"V3ClaimsFFFFFFFF", 3, Claim::Raw, 0xFFFFFFFF},
    SizeCase{"V4Claims7F7F7F7F", 4, Claim::Raw, 0x7F7F7F7F},  // 268,435,455 syncsafe
    SizeCase{"V4ClaimsFFFFFFFF", 4, Claim::Raw, 0xFFFFFFFF},  // 538,984,575 with whole bytes
    SizeCase{"V3OneByteTooMany", 3, Claim::OneByteTooMany, 0},
    SizeCase{"V4OneByteTooMany", 4, Claim::OneByteTooMany, 0},
    SizeCase{"V3ExactlyToTheEnd", 3, Claim::ExactlyToTheEnd, 0},
    SizeCase{"V4ExactlyToTheEnd", 4, Claim::ExactlyToTheEnd, 0}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

struct ExtendedCase {
  const char* Name;
  std::uint8_t Version;
  std::uint32_t SizeField;  // the four bytes of the extended header's size, most significant first
  std::size_t Skipped;      // bytes between the size field and the first frame
  tagread::ReadStatus Status;
};

void PrintTo(const ExtendedCase& c, std::ostream* out) { *out << c.Name; }

class ExtendedHeaderSizeTest : public ::testing::TestWithParam<ExtendedCase> {};

// Bytes after the size field are filled with 'x', which no frame ID holds: a reader that
// skips too little or too much finds no frame.
TEST_P(ExtendedHeaderSizeTest, SkipsExactlyItsLengthOrRefusesIt) {
  const ExtendedCase& c = GetParam();
  Id3Image image;
  image.V2Header(c.Version, 0x40);                                    // flags: extended header
  image.UInt32BE(c.SizeField);                                        // extended header size
  image.Append(Bytes(c.Skipped, 'x'));                                // rest of the extended header
  image.Frame("TIT2", {0x00, 'F', 'o', 'u', 'n', 'd'}, c.Version);
  image.PadTo(kFileSize - 128).V1Block("Title", "", "", "", "", 0, 17);
  const TempFile file(image);

  AllocationProbe probe;
  const ReadResult result = ReadChecked(file.Path());
  EXPECT_LE(probe.Largest(), std::max(kFileSize, kFileBuffer));
  EXPECT_EQ(result.Status, c.Status);
  if (c.Status == tagread::kReadOk) {
    ASSERT_EQ(result.Records.size(), kV1Records + 1);
    EXPECT_EQ(result.Records.back().Attribute, "Found");
  } else {
    EXPECT_EQ(result.Records.size(), kV1Records) << "the ID3v1 records stay";
  }
}

// Version 3 counts the size without its own four bytes; the others with them, so a size
// below 4 skips nothing beyond the field.
INSTANTIATE_TEST_SUITE_P(Sizes, ExtendedHeaderSizeTest, ::testing::Values(
    ExtendedCase{"V4Size0", 4, 0, 0, tagread::kReadOk},
    ExtendedCase{"V4Size1", 4, 1, 0, tagread::kReadOk},
    ExtendedCase{"V4Size2", 4, 2, 0, tagread::kReadOk},
    ExtendedCase{"V4Size3", 4, 3, 0, tagread::kReadOk},
    ExtendedCase{"V4Size1024", 4, 0x00000800, 1020, tagread::kReadOk},  // syncsafe 1024
    ExtendedCase{"V4Size1025", 4, 0x00000801, 0, tagread::kExtendedHeaderTooLarge},
    ExtendedCase{"V4SizeFFFFFFFF", 4, 0xFFFFFFFF, 0, tagread::kExtendedHeaderTooLarge},
    ExtendedCase{"V2Size1024", 2, 0x00000800, 1020, tagread::kReadOk},
    ExtendedCase{"V3Size0", 3, 0, 0, tagread::kReadOk},
    ExtendedCase{"V3Size1", 3, 1, 1, tagread::kReadOk},
    ExtendedCase{"V3Size2", 3, 2, 2, tagread::kReadOk},
    ExtendedCase{"V3Size3", 3, 3, 3, tagread::kReadOk},
    ExtendedCase{"V3Size1020", 3, 1020, 1020, tagread::kReadOk},  // 1024 bytes with the field
    ExtendedCase{"V3Size1021", 3, 1021, 0, tagread::kExtendedHeaderTooLarge},
    ExtendedCase{"V3Size1024", 3, 1024, 0, tagread::kExtendedHeaderTooLarge},
    ExtendedCase{"V3Size1025", 3, 1025, 0, tagread::kExtendedHeaderTooLarge},
    ExtendedCase{"V3SizeFFFFFFFF", 3, 0xFFFFFFFF, 0, tagread::kExtendedHeaderTooLarge}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
}  // namespace hostile
