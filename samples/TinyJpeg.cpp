/*
 * Encodes an RGB image as a baseline JFIF JPEG with all three components at full resolution.
 * EncodeJpeg writes the headers and tables, then cuts the image into 8x8 blocks, converts them to
 * YCbCr and hands each component's block to its own ComponentCoder, which transforms, quantises
 * and Huffman-codes it through one shared BitWriter. The coders have to use the very tables
 * written to the headers, or a decoder reads other values. Each coder remembers its last DC value,
 * so blocks have to arrive in scan order, and the writer has to be flushed before the end marker.
 */
#include "TinyJpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <stdexcept>

namespace samples {
namespace {

using Block = std::array<double, 64>;

// Position in an 8x8 block, in natural row order, of each coefficient in zigzag order.
constexpr std::array<std::uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Annex K.1, natural row order.
constexpr std::array<std::uint8_t, 64> kLumaQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Shared by Cb and Cr. Its steps reach 99 after a few low frequencies, so fine colour detail is
// dropped sooner than fine brightness detail.
constexpr std::array<std::uint8_t, 64> kChromaQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Annex K.3: the count of codes of each length 1 to 16, then the symbols in code order.
constexpr std::array<std::uint8_t, 16> kLumaDcCounts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 12> kLumaDcSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Three codes of two bits, then one of each length from 3 to 11: categories 0, 1 and 2 get 00, 01
// and 10, and category 3 gets 110.
constexpr std::array<std::uint8_t, 16> kChromaDcCounts = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 12> kChromaDcSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr std::array<std::uint8_t, 16> kLumaAcCounts = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
// An AC symbol has the count of preceding zeros in its high nibble and the value's category in the
// low one: 0x31 means three zeros, then a value of one bit. Runs 0 to 15 with categories 1 to 10
// make 160 symbols; 0x00 and 0xF0 complete the 162.
constexpr std::array<std::uint8_t, 162> kLumaAcSymbols = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA};
constexpr std::array<std::uint8_t, 16> kChromaAcCounts = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::array<std::uint8_t, 162> kChromaAcSymbols = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0,
    0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26,
    0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA};

// The sum is kept in a size_t, as a total in the counts' own 8-bit type could wrap.
constexpr std::size_t SymbolTotal(const std::array<std::uint8_t, 16>& counts) {
  std::size_t total = 0;
  for (std::uint8_t c : counts) total += c;
  return total;
}
// BuildCodes takes as many symbols as the counts announce, so with larger counts it would read
// past the symbol table. These checks stop the build instead.
static_assert(SymbolTotal(kLumaDcCounts) == kLumaDcSymbols.size());
static_assert(SymbolTotal(kChromaDcCounts) == kChromaDcSymbols.size());
static_assert(SymbolTotal(kLumaAcCounts) == kLumaAcSymbols.size());
static_assert(SymbolTotal(kChromaAcCounts) == kChromaAcSymbols.size());

// Both symbols have category 0, so no value bits follow them: the first says that the rest of the
// block is zero, the second stands for sixteen zeros with more to come.
constexpr std::uint8_t kEndOfBlock = 0x00;
constexpr std::uint8_t kSixteenZeros = 0xF0;

// The code and its length in bits for each symbol byte; length 0 marks a symbol the table lacks.
struct HuffmanCodes {
  // Indexed by the symbol byte itself, so a lookup needs no search.
  std::array<std::uint16_t, 256> Code{};
  std::array<std::uint8_t, 256> Length{};
};

// Canonical codes: each length's codes follow on from the last, shifted left once per length.
HuffmanCodes BuildCodes(const std::array<std::uint8_t, 16>& counts, std::span<const std::uint8_t> symbols) {
  HuffmanCodes codes;
  std::uint16_t code = 0;
  std::size_t next = 0;
  for (std::size_t length = 1; length <= 16; ++length) {
    // With the luma DC table, length 1 has no codes, symbol 0 gets 00 and the code moves on to 1.
    // Shifted to 2, it gives symbols 1 to 5 the codes 010 to 110, and then 7 becomes 1110 for
    // symbol 6. A decoder rebuilds the same codes from counts and symbols alone.
    for (std::uint8_t i = 0; i < counts[length - 1]; ++i, ++next, ++code) {
      codes.Code[symbols[next]] = code;
      codes.Length[symbols[next]] = static_cast<std::uint8_t>(length);
    }
    code = static_cast<std::uint16_t>(code << 1);
  }
  return codes;
}

// Writes entropy-coded bits most significant first; a 0xFF byte is followed by a stuffed 0x00
// so that no marker appears inside the scan.
class BitWriter {
 public:
  // Keeps a reference to the caller's vector, which has to outlive the writer.
  explicit BitWriter(std::vector<std::uint8_t>& out) : Out(out) {}

  // Appends the low count bits and sends whole bytes as they fill up. At most 7 bits wait between
  // calls and a code has at most 16, so 32 bits are enough. A count of 0 changes nothing, which
  // lets a zero DC difference pass without a special case.
  void Put(std::uint32_t bits, int count) {
    Pending = (Pending << count) | (bits & ((1u << count) - 1));
    PendingCount += count;
    while (PendingCount >= 8) {
      // The oldest bits are the highest ones, so the next byte is the top eight of those pending.
      const auto byte = static_cast<std::uint8_t>(Pending >> (PendingCount - 8));
      Out.push_back(byte);
      if (byte == 0xFF) Out.push_back(0x00);
      PendingCount -= 8;
      // Clears the bits just sent and keeps the PendingCount newest ones.
      Pending &= (1u << PendingCount) - 1;
    }
  }
  // The last byte is filled with one bits, as decoders expect.
  void Flush() {
    // Put masks the seven ones down to what is missing: with 3 bits pending, five ones complete
    // the byte. On a byte boundary nothing is added.
    if (PendingCount > 0) Put(0x7F, 8 - PendingCount);
  }

 private:
  std::vector<std::uint8_t>& Out;
  // Only the low PendingCount bits are in use; the bits above them are zero between calls.
  std::uint32_t Pending = 0;
  int PendingCount = 0;
};

// Bits needed for the magnitude of v: the size category of DC differences and AC values.
int Category(int v) {
  // 5 and -5 both give 3, as 101 has three bits; 0 gives 0.
  int magnitude = v < 0 ? -v : v;
  int bits = 0;
  while (magnitude > 0) {
    ++bits;
    magnitude >>= 1;
  }
  return bits;
}

// A negative value is sent as its one's complement in the category's bits.
std::uint32_t MagnitudeBits(int v, int category) {
  // For -5 in category 3 this is -5 + 8 - 1 = 2, so 010, the complement of 101. The leading zero
  // bit tells the decoder that the value is negative.
  return static_cast<std::uint32_t>(v < 0 ? v + (1 << category) - 1 : v);
}

// The two-dimensional DCT as a plain sum over all 64 samples for each of the 64 coefficients. The
// result is in natural order, with horizontal frequency u along a row and vertical frequency v
// down. A flat block of value s gives 8 * s at position 0 and zero elsewhere, apart from rounding.
Block ForwardDct(const Block& samples) {
  // Computed on the first call and kept: row u is the frequency, column x the sample position. The
  // same table serves the vertical direction with v and y.
  static const std::array<double, 64> cosines = [] {
    std::array<double, 64> table{};
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x) table[u * 8 + x] = std::cos((2 * x + 1) * u * std::numbers::pi / 16.0);
    return table;
  }();
  Block out{};
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) sum += samples[y * 8 + x] * cosines[u * 8 + x] * cosines[v * 8 + y];
      // Frequency 0 is scaled by 1/sqrt(2) in each direction, as the JPEG definition of the
      // transform requires.
      const double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1.0;
      const double cv = v == 0 ? std::numbers::sqrt2 / 2 : 1.0;
      out[v * 8 + u] = 0.25 * cu * cv * sum;
    }
  }
  return out;
}

// Codes the blocks of one component. Each component needs its own object because the DC prediction
// runs from block to block within that component. The quantiser steps are copied, but the Huffman
// tables are held by reference and have to outlive the coder.
class ComponentCoder {
 public:
  ComponentCoder(const std::array<std::uint8_t, 64>& quant, const HuffmanCodes& dc, const HuffmanCodes& ac)
      : Quant(quant), Dc(dc), Ac(ac) {}

  // Samples are level-shifted (centred on zero) in natural row order.
  void EncodeBlock(const Block& samples, BitWriter& writer) {
    const Block coefficients = ForwardDct(samples);
    std::array<int, 64> zigzag{};
    // Both arrays are in natural order, so the same zigzag position picks the coefficient and its
    // step. Rounding to the nearest integer is where detail is lost.
    for (std::size_t i = 0; i < 64; ++i)
      zigzag[i] = static_cast<int>(std::lround(coefficients[kZigzag[i]] / Quant[kZigzag[i]]));

    // Only the change from the previous block is sent. After a DC of 10, a DC of 7 gives -3:
    // category 2, then the bits 00.
    const int difference = zigzag[0] - PreviousDc;
    PreviousDc = zigzag[0];
    const int dcCategory = Category(difference);
    Emit(Dc, static_cast<std::uint8_t>(dcCategory), writer);
    writer.Put(MagnitudeBits(difference, dcCategory), dcCategory);

    // Zeros are only counted here. They are written once a nonzero value follows, so zeros at the
    // end of a block cost a single symbol.
    int run = 0;
    for (std::size_t i = 1; i < 64; ++i) {
      if (zigzag[i] == 0) {
        ++run;
        continue;
      }
      // The run has only four bits in a symbol, so longer runs are first reduced by sixteens: 35
      // zeros give two 0xF0 symbols and leave a run of 3.
      for (; run > 15; run -= 16) Emit(Ac, kSixteenZeros, writer);
      const int category = Category(zigzag[i]);
      // A run of 3 before the value -5 makes the symbol 0x33, followed by the three bits 010.
      Emit(Ac, static_cast<std::uint8_t>((run << 4) | category), writer);
      writer.Put(MagnitudeBits(zigzag[i], category), category);
      run = 0;
    }
    // Needed only if the block ends in zeros. When the last coefficient is nonzero the decoder has
    // all 64 and expects no end symbol.
    if (run > 0) Emit(Ac, kEndOfBlock, writer);
  }

 private:
  static void Emit(const HuffmanCodes& codes, std::uint8_t symbol, BitWriter& writer) {
    // The tables stop at category 11 for DC and 10 for AC. A symbol beyond them has length 0 and
    // would write nothing, leaving the decoder out of step, so it is refused.
    if (codes.Length[symbol] == 0) throw std::logic_error("Huffman table lacks a symbol");
    writer.Put(codes.Code[symbol], codes.Length[symbol]);
  }

  std::array<std::uint8_t, 64> Quant;
  const HuffmanCodes& Dc;
  const HuffmanCodes& Ac;
  // Starts at 0, as the decoder's prediction does at the start of a scan.
  int PreviousDc = 0;
};

// The libjpeg convention: 50 keeps the example tables, higher qualities shrink them.
std::array<std::uint8_t, 64> ScaleQuant(const std::array<std::uint8_t, 64>& base, int quality) {
  // The lower bound also keeps the division below from dividing by zero.
  quality = std::clamp(quality, 1, 100);
  // The scale is in percent: quality 25 gives 200, 50 gives 100, 75 gives 50 and 100 gives 0.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::array<std::uint8_t, 64> scaled{};
  // Adding 50 rounds to the nearest step: a base of 16 at quality 75 becomes 850 / 100 = 8. The
  // clamp keeps a step from being 0, which would be a division by zero in EncodeBlock, and from
  // exceeding the 8 bits the table has for it.
  for (std::size_t i = 0; i < 64; ++i)
    scaled[i] = static_cast<std::uint8_t>(std::clamp((base[i] * scale + 50) / 100, 1, 255));
  return scaled;
}

// High byte first, the order JPEG uses for its 16-bit fields.
void PutUInt16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// A marker segment: FF, the marker code, a length that counts itself, the payload.
void PutSegment(std::vector<std::uint8_t>& out, std::uint8_t marker, const std::vector<std::uint8_t>& payload) {
  out.push_back(0xFF);
  out.push_back(marker);
  // The length covers its own two bytes but not the marker, so a payload can have at most 65533
  // bytes.
  PutUInt16(out, payload.size() + 2);
  out.insert(out.end(), payload.begin(), payload.end());
}

void PutQuantTable(std::vector<std::uint8_t>& payload, std::uint8_t tableId, const std::array<std::uint8_t, 64>& quant) {
  payload.push_back(tableId);  // precision 0 (8-bit) in the high nibble
  // The file stores the steps in zigzag order, while the coders keep them in natural order.
  for (std::uint8_t position : kZigzag) payload.push_back(quant[position]);
}

// Counts and symbols are written as they stand, without the codes. They have to be the arrays
// given to BuildCodes for the same table.
void PutHuffmanTable(std::vector<std::uint8_t>& payload, std::uint8_t classAndId,
                     const std::array<std::uint8_t, 16>& counts, std::span<const std::uint8_t> symbols) {
  payload.push_back(classAndId);  // class 0 DC or 1 AC in the high nibble, table id low
  payload.insert(payload.end(), counts.begin(), counts.end());
  payload.insert(payload.end(), symbols.begin(), symbols.end());
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
  // The frame header has 16 bits for each side, hence the upper limit. The factors are widened
  // before they are multiplied, as the product of two large sides would overflow an int.
  if (image.Width <= 0 || image.Height <= 0 || image.Width > 0xFFFF || image.Height > 0xFFFF ||
      image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3)
    throw std::invalid_argument("EncodeJpeg: pixel count does not match the size");

  // These scaled tables go both into the header and to the coders, which keeps the two in
  // agreement.
  const auto lumaQuant = ScaleQuant(kLumaQuant, quality);
  const auto chromaQuant = ScaleQuant(kChromaQuant, quality);

  std::vector<std::uint8_t> out = {0xFF, 0xD8};  // start of image

  // JFIF 1.01, aspect ratio 1:1, no thumbnail.
  PutSegment(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

  std::vector<std::uint8_t> quantPayload;
  PutQuantTable(quantPayload, 0, lumaQuant);
  PutQuantTable(quantPayload, 1, chromaQuant);
  PutSegment(out, 0xDB, quantPayload);

  // Baseline frame: 8-bit samples, height, width, three components sampled 1x1, with their quant tables.
  PutSegment(out, 0xC0,
             {8, static_cast<std::uint8_t>(image.Height >> 8), static_cast<std::uint8_t>(image.Height),
              static_cast<std::uint8_t>(image.Width >> 8), static_cast<std::uint8_t>(image.Width), 3,  //
              1, 0x11, 0,                                                                              //
              2, 0x11, 1,                                                                              //
              3, 0x11, 1});

  // All four tables share one segment. Ids 0 for luma and 1 for chroma are the ones the scan
  // header below selects.
  std::vector<std::uint8_t> huffmanPayload;
  PutHuffmanTable(huffmanPayload, 0x00, kLumaDcCounts, kLumaDcSymbols);
  PutHuffmanTable(huffmanPayload, 0x10, kLumaAcCounts, kLumaAcSymbols);
  PutHuffmanTable(huffmanPayload, 0x01, kChromaDcCounts, kChromaDcSymbols);
  PutHuffmanTable(huffmanPayload, 0x11, kChromaAcCounts, kChromaAcSymbols);
  PutSegment(out, 0xC4, huffmanPayload);

  // One scan of all three components (DC table high nibble, AC low), the full band 0 to 63.
  PutSegment(out, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});

  const HuffmanCodes lumaDc = BuildCodes(kLumaDcCounts, kLumaDcSymbols);
  const HuffmanCodes lumaAc = BuildCodes(kLumaAcCounts, kLumaAcSymbols);
  const HuffmanCodes chromaDc = BuildCodes(kChromaDcCounts, kChromaDcSymbols);
  const HuffmanCodes chromaAc = BuildCodes(kChromaAcCounts, kChromaAcSymbols);
  // Cb and Cr use the same tables but need separate coders, because their DC predictions must not
  // mix.
  std::array<ComponentCoder, 3> coders = {ComponentCoder(lumaQuant, lumaDc, lumaAc),
                                          ComponentCoder(chromaQuant, chromaDc, chromaAc),
                                          ComponentCoder(chromaQuant, chromaDc, chromaAc)};

  // Writes straight behind the scan header. Nothing else may be appended to out until the flush,
  // or it would land inside the coded data.
  BitWriter writer(out);
  // Blocks go left to right, then top to bottom, and a partial block at an edge still counts: a
  // width of 50 needs 7 blocks, and the last one repeats column 49 in its final six columns.
  for (int blockY = 0; blockY < image.Height; blockY += 8) {
    for (int blockX = 0; blockX < image.Width; blockX += 8) {
      std::array<Block, 3> blocks{};
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Blocks that overhang the right or bottom edge repeat the edge pixels.
          const int sourceX = std::min(blockX + x, image.Width - 1);
          const int sourceY = std::min(blockY + y, image.Height - 1);
          // Pixels are stored row by row with three bytes each, so this is the index of the red
          // byte.
          const std::size_t at = (static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(image.Width) +
                                  static_cast<std::size_t>(sourceX)) * 3;
          const double r = image.Pixels[at], g = image.Pixels[at + 1], b = image.Pixels[at + 2];
          // JFIF's YCbCr; the level shift of 128 takes Cb and Cr back to their plain form.
          blocks[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
          // The factors sum to zero in both colour rows, so a grey pixel gives 0 here and needs no
          // shift.
          blocks[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
          blocks[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
      }
      // With 1x1 sampling, the scan holds one block of Y, Cb and Cr in turn, in the order the scan
      // header lists them.
      for (std::size_t c = 0; c < 3; ++c) coders[c].EncodeBlock(blocks[c], writer);
    }
  }
  // Completes the last byte, so that the end marker starts on a byte boundary.
  writer.Flush();

  // Goes directly to out, as the writer would put a zero after the 0xFF and spoil the marker.
  out.push_back(0xFF);
  out.push_back(0xD9);  // end of image
  return out;
}

}  // namespace samples
