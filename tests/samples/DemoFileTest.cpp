// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DemoFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Syncsafe(const Bytes& b, std::size_t at) {
  return ((b.at(at) * 128u + b.at(at + 1)) * 128u + b.at(at + 2)) * 128u + b.at(at + 3);
}
std::uint32_t BigEndian(const Bytes& b, std::size_t at) {
  return ((b.at(at) * 256u + b.at(at + 1)) * 256u + b.at(at + 2)) * 256u + b.at(at + 3);
}

struct VersionCase {
  const char* Name;
  std::uint8_t MajorVersion;
  std::vector<std::string> FrameIDs;
};

// The committed cover, as make-samples embeds it.
Bytes Cover() {
  std::ifstream in(ORVALIS_DEMO_COVER, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A baseline JFIF picture, whole: its start, its JFIF segment and its end.
TEST(DemoCover, IsAWholeJfifPicture) {
  const Bytes cover = Cover();
  ASSERT_GT(cover.size(), 20u);
  EXPECT_EQ(Bytes(cover.begin(), cover.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
  EXPECT_EQ(std::string(cover.begin() + 6, cover.begin() + 11), std::string("JFIF\0", 5));
  EXPECT_EQ(Bytes(cover.end() - 2, cover.end()), (Bytes{0xFF, 0xD9}));
}

class DemoFileTest : public ::testing::TestWithParam<VersionCase> {
 protected:
  const Bytes Jpeg = Cover();
};

// The tests of the tools trust these files; a wrong size field here would hide frames there.
TEST_P(DemoFileTest, FramesFillTheTagAndThePictureIsTheCover) {
  const VersionCase& c = GetParam();
  const Bytes file = samples::BuildDemoFile(c.MajorVersion, Jpeg);
  ASSERT_GE(file.size(), 512u);
  ASSERT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
  EXPECT_EQ(file[3], c.MajorVersion);
  EXPECT_EQ(file[5], 0);  // no flags: no unsynchronisation, no extended header
  const std::size_t tagEnd = 10 + Syncsafe(file, 6);
  ASSERT_LT(tagEnd, file.size() - 128);

  // Version 3 frame sizes are plain big-endian numbers, version 4 sizes are syncsafe.
  std::vector<std::string> ids;
  Bytes picture;
  std::size_t at = 10;
  while (at + 10 <= tagEnd && file[at] != 0) {
    const std::string id(file.begin() + at, file.begin() + at + 4);
    const std::size_t size = c.MajorVersion == 4 ? Syncsafe(file, at + 4) : BigEndian(file, at + 4);
    ASSERT_LE(at + 10 + size, tagEnd) << id;
    if (id == "APIC") picture.assign(file.begin() + at + 10, file.begin() + at + 10 + size);
    ids.push_back(id);
    at += 10 + size;
  }
  EXPECT_EQ(ids, c.FrameIDs);
  for (std::size_t i = at; i < tagEnd; ++i) ASSERT_EQ(file[i], 0) << "padding byte " << i;

  // Exporting the picture leaves out the lead fields and must give the cover file exactly.
  const Bytes lead = {0x00, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0x00, 0x03, 0x00};
  ASSERT_GT(picture.size(), samples::kPictureLeadLength);
  EXPECT_EQ(Bytes(picture.begin(), picture.begin() + samples::kPictureLeadLength), lead);
  EXPECT_EQ(Bytes(picture.begin() + samples::kPictureLeadLength, picture.end()), Jpeg);

  // Audio starts right after the tag; the ID3v1.1 block closes the file.
  EXPECT_EQ(Bytes(file.begin() + tagEnd, file.begin() + tagEnd + 4), (Bytes{0xFF, 0xFB, 0x90, 0x00}));
  const std::size_t v1 = file.size() - 128;
  EXPECT_EQ(std::string(file.begin() + v1, file.begin() + v1 + 3), "TAG");
  EXPECT_EQ(file[v1 + 125], 0);  // the zero that marks a track number
  EXPECT_EQ(file[v1 + 126], 3);  // track
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DemoFileTest,
    ::testing::Values(VersionCase{"V23", 3,
                                  {"TIT2", "TPE1", "TALB", "TCOM", "TCON", "TRCK", "TYER", "COMM", "USLT",
                                   "TXXX", "WOAR", "WXXX", "PRIV", "APIC"}},
                      VersionCase{"V24", 4,
                                  {"TIT2", "TPE1", "TALB", "TCOM", "TCON", "TRCK", "TDRC", "COMM", "USLT",
                                   "TXXX", "WOAR", "WXXX", "PRIV", "APIC"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Every text encoding appears in each file, so the tools show all four labels on one load.
TEST(DemoFile, CarriesAllFourTextEncodings) {
  const Bytes jpeg = Cover();
  for (std::uint8_t version : {3, 4}) {
    const Bytes file = samples::BuildDemoFile(version, jpeg);
    std::vector<bool> seen(4, false);
    for (std::size_t at = 10; at + 10 < file.size() && file[at] != 0;) {
      const std::size_t size = version == 4 ? Syncsafe(file, at + 4) : BigEndian(file, at + 4);
      const char first = static_cast<char>(file[at]);
      if ((first == 'T' || first == 'C' || first == 'U') && size > 0 && file[at + 10] < 4) seen[file[at + 10]] = true;
      at += 10 + size;
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true)) << "version " << int(version);
  }
}

}  // namespace
