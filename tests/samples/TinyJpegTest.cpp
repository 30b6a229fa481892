#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "TinyJpeg.h"

namespace {

using samples::EncodeJpeg;
using samples::RgbImage;

// A busy pattern, so that blocks carry large coefficients and long zero runs alike.
RgbImage Pattern(int width, int height) {
  RgbImage image;
  image.Width = width;
  image.Height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.Pixels.push_back(static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 255));
      image.Pixels.push_back(static_cast<std::uint8_t>(x * 7 + y * 3));
      image.Pixels.push_back(static_cast<std::uint8_t>((x ^ y) * 5));
    }
  }
  return image;
}

unsigned UInt16At(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) * 256u + b.at(at + 1); }

struct SizeCase {
  const char* Name;
  int Width, Height, Quality;
};

class EncodeJpegTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EncodeJpegTest, WritesBaselineSegmentsAndAStuffedScan) {
  const SizeCase& c = GetParam();
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(Pattern(c.Width, c.Height), c.Quality);
  ASSERT_GE(jpeg.size(), 4u);
  ASSERT_EQ(jpeg[0], 0xFF);
  ASSERT_EQ(jpeg[1], 0xD8);  // start of image

  // Segments up to the scan: FF, marker, a length that counts itself, payload.
  std::vector<std::uint8_t> markers;
  std::size_t at = 2;
  while (true) {
    ASSERT_EQ(jpeg.at(at), 0xFF) << "at " << at;
    const std::uint8_t marker = jpeg.at(at + 1);
    const unsigned length = UInt16At(jpeg, at + 2);
    ASSERT_LE(at + 2 + length, jpeg.size());
    markers.push_back(marker);
    if (marker == 0xC0) {
      EXPECT_EQ(length, 17u);                            // 8 + 3 components of 3 bytes
      EXPECT_EQ(jpeg[at + 4], 8);                        // sample precision
      EXPECT_EQ(UInt16At(jpeg, at + 5), unsigned(c.Height));
      EXPECT_EQ(UInt16At(jpeg, at + 7), unsigned(c.Width));
    }
    if (marker == 0xC4) {
      EXPECT_EQ(length, 2u + 4 * 17 + 2 * 12 + 2 * 162);  // four tables
    }
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  EXPECT_EQ(markers, (std::vector<std::uint8_t>{0xE0, 0xDB, 0xC0, 0xC4, 0xDA}));

  // Inside the scan every FF is a stuffed data byte; the file ends at the end-of-image marker.
  ASSERT_GE(jpeg.size(), at + 2);
  for (std::size_t i = at; i + 2 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF) {
      ASSERT_EQ(jpeg[i + 1], 0x00) << "unstuffed FF at " << i;
      ++i;
    }
  }
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EncodeJpegTest,
    ::testing::Values(SizeCase{"OnePixel", 1, 1, 90},
                      SizeCase{"OneBlock", 8, 8, 90},
                      // Blocks overhang both the right and the bottom edge.
                      SizeCase{"Overhanging", 13, 77, 75},
                      SizeCase{"BestQuality", 48, 48, 100},
                      SizeCase{"WorstQuality", 48, 48, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(EncodeJpeg, RefusesPixelsThatDoNotMatchTheSize) {
  RgbImage image = Pattern(4, 4);
  image.Pixels.pop_back();
  EXPECT_THROW(EncodeJpeg(image, 90), std::invalid_argument);
  EXPECT_THROW(EncodeJpeg(RgbImage{}, 90), std::invalid_argument);
}

}  // namespace
