// SPDX-License-Identifier: MIT
#include "CjkLevels.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "LanguageTables.h"
#include "PageTables.h"

namespace charsetguess {
namespace {

using LevelTable = std::array<std::uint16_t, 0x10000>;

// A character beyond the table is skipped. The bit is ORed in, so a national level already there
// stays and repeats do no harm.
void MarkFrequent(std::u32string_view characters, CjkLevel level, LevelTable& table) {
  for (const char32_t c : characters)
    if (c < table.size()) table[c] |= level;
}

LevelTable ReadLevels() {
  LevelTable table;
  // This copy overwrites entries, so it has to precede the marking, whose bits it would otherwise
  // wipe out.
  std::copy(kNationalLevels.begin(), kNationalLevels.end(), table.begin());
  MarkFrequent(kFrequentSimplifiedHanzi, kMostFrequentSimplified, table);
  MarkFrequent(kFrequentTraditionalHanzi, kMostFrequentTraditional, table);
  MarkFrequent(kFrequentKanji, kMostFrequentKanji, table);
  MarkFrequent(kFrequentHangul, kMostFrequentHangul, table);
  return table;
}

}  // namespace

std::uint16_t CjkLevels(char32_t c) {
  // Built by the first call, once even across threads; later calls only index it.
  static const LevelTable table = ReadLevels();
  return c < table.size() ? table[c] : 0;
}

}  // namespace charsetguess
