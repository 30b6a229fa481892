// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace charsetguess {

// Each national character set of East Asia puts the characters its users write most in a
// first level and the rarer ones in a second: which of those levels hold a character tells
// how plausible it is in each language.
enum CjkLevel : std::uint16_t {
  kSimplifiedCommon = 1 << 0,   // GB 2312 level 1
  kSimplifiedRare = 1 << 1,     // GB 2312 level 2
  kTraditionalCommon = 1 << 2,  // Big5 level 1
  kTraditionalRare = 1 << 3,    // Big5 level 2
  kJapaneseCommon = 1 << 4,     // JIS X 0208 level 1
  kJapaneseRare = 1 << 5,       // JIS X 0208 level 2
  kKoreanHangul = 1 << 6,       // the 2,350 syllables of KS X 1001
  kKoreanHanja = 1 << 7,        // the hanja of KS X 1001
  // The characters met most in titles and names (LanguageTables).
  kMostFrequentSimplified = 1 << 8,
  kMostFrequentTraditional = 1 << 9,
  kMostFrequentKanji = 1 << 10,
  kMostFrequentHangul = 1 << 11,
};

// The levels that hold c, a set of CjkLevel bits; none outside the Basic Multilingual Plane.
// The national levels are read from the offered pages' decoders when the program is built.
std::uint16_t CjkLevels(char32_t c);

}  // namespace charsetguess
