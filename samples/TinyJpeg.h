#pragma once

#include <cstdint>
#include <vector>

namespace samples {

// Pixels as R, G, B bytes, rows from top to bottom.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// A baseline JFIF file: 8-bit YCbCr 4:4:4 in one interleaved scan, with the example
// quantisation and Huffman tables of the JPEG standard (Annex K). Quality runs from 1 to 100.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality);

}  // namespace samples
