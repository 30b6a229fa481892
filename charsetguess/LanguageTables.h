// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace charsetguess {

// What titles, artists and albums of each language are written with, as this program knows
// it: the letters beyond ASCII that a language uses often (Common) and at all (Known), in
// lower case, and for the scripts whose words show it, the pairs of letters met most.

// A language written in Latin letters beyond ASCII.
struct LatinLetters {
  std::u32string_view Common;
  std::u32string_view Known;
};

// French, German, Spanish, Italian, Portuguese, Dutch and the Nordic languages: Latin-1.
extern const LatinLetters kWesternLetters;
extern const LatinLetters kPolishLetters;
extern const LatinLetters kCzechSlovakLetters;
extern const LatinLetters kHungarianLetters;
extern const LatinLetters kCroatianSloveneLetters;
extern const LatinLetters kRomanianLetters;
extern const LatinLetters kTurkishLetters;
extern const LatinLetters kBalticLetters;
extern const LatinLetters kVietnameseLetters;

// Alphabets of their own: letters, the Common ones most frequent first, and pairs as two
// letters each, a space between pairs.
struct Alphabet {
  std::u32string_view Common;
  std::u32string_view Known;
  std::u32string_view Pairs;
};

extern const Alphabet kCyrillicAlphabet;
extern const Alphabet kGreekAlphabet;
extern const Alphabet kHebrewAlphabet;
extern const Alphabet kArabicAlphabet;
extern const Alphabet kThaiAlphabet;

// The characters met most in titles and names: hanzi as written in the mainland and in
// Taiwan and Hong Kong, kanji, and hangul syllables.
extern const std::u32string_view kFrequentSimplifiedHanzi;
extern const std::u32string_view kFrequentTraditionalHanzi;
extern const std::u32string_view kFrequentKanji;
extern const std::u32string_view kFrequentHangul;

}  // namespace charsetguess
