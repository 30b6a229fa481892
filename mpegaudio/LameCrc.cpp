// SPDX-License-Identifier: MIT
#include "LameCrc.h"

#include <array>
#include <cstring>

namespace mpegaudio {
namespace {

// Eight tables, so that the music's CRC takes eight bytes a step: it covers the whole audio.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i;
    // 0xA001 is 0x8005 with its bits reversed, which suits a register that shifts right.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    t[0][i] = static_cast<std::uint16_t>(crc);
  }
  // Table k gives the effect of a byte that has k more bytes after it, found by running the entry
  // of table k - 1 through one zero byte.
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

std::uint16_t LameCrc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  std::uint32_t c = crc;
  for (; n >= 8; n -= 8, p += 8) {
    // The register is 16 bits wide, so only the first two bytes mix with it.
    const std::uint32_t a = c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8);
    // The first byte has seven after it and so uses table 7, down to table 0 for the last.
    c = kTables[7][a & 0xFF] ^ kTables[6][a >> 8] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^ kTables[3][p[4]] ^
        kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
  }
  // The bytes left over go one at a time. Passing the result back in as crc continues the sum over
  // a further span.
  for (; n > 0; --n, ++p) c = (c >> 8) ^ kTables[0][(c ^ *p) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

}  // namespace mpegaudio
