// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "ByteOrder.h"

namespace {

// Decodes the same four bytes as a plain big-endian number and as a syncsafe one, where each byte
// weighs 128 times the next, and compares both results with a table.
struct SizeCase {
  const char* Name;
  std::array<std::uint8_t, 4> Bytes;
  std::uint32_t BigEndian;
  std::uint32_t Syncsafe;
};

class SizeBytesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeBytesTest, DecodesBothWays) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(tagread::DecodeUInt32BE(c.Bytes), c.BigEndian);
  EXPECT_EQ(tagread::DecodeSyncsafe32(c.Bytes), c.Syncsafe);
}

// For 00 00 02 01 the syncsafe value is 2 * 128 + 1 = 257, while big-endian gives 2 * 256 + 1 =
// 513. AllOnes tells a sum from an OR: the bytes overlap by one bit, and OR-ing them would give
// 0x1FFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    ByteOrder, SizeBytesTest,
    ::testing::Values(SizeCase{"Zero", {0x00, 0x00, 0x00, 0x00}, 0, 0},
                      SizeCase{"LowByteOnly", {0x00, 0x00, 0x00, 0x7F}, 127, 127},
                      SizeCase{"ThirdByte", {0x00, 0x00, 0x01, 0x00}, 256, 128},
                      SizeCase{"TwoLowBytes", {0x00, 0x00, 0x02, 0x01}, 513, 257},
                      SizeCase{"Mixed", {0x12, 0x34, 0x56, 0x78}, 0x12345678u, 38'611'832u},
                      SizeCase{"LargestSyncsafe", {0x7F, 0x7F, 0x7F, 0x7F}, 0x7F7F7F7Fu, 268'435'455u},
                      // A set top bit enters whole instead of being masked away.
                      SizeCase{"TopBitOfFirstByte", {0x80, 0x00, 0x00, 0x00}, 0x80000000u, 268'435'456u},
                      SizeCase{"AllOnes", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 538'984'575u}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
