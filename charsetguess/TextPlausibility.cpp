// SPDX-License-Identifier: MIT
#include "TextPlausibility.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "CjkLevels.h"
#include "LanguageTables.h"
#include "LetterCase.h"

namespace charsetguess {
namespace {

// The costs, as rough surprises in nats.
constexpr double kAsciiCost = 1.0;
constexpr double kMostFrequentLetter = 2.0;  // the Common letters of an alphabet, by rank up to 4
constexpr double kCommonLetter = 3.0;
constexpr double kKnownLetter = 5.0;
constexpr double kOtherLetter = 9.0;
constexpr double kForeign = 14.0;
constexpr double kControl = 25.0;
constexpr double kPrivateUse = 20.0;
constexpr double kCapitalInsideWord = 5.0;
constexpr double kLettersBeyondAsciiTogether = 2.0;
constexpr double kFrequentPair = -1.0;
constexpr double kMisplacedSign = 6.0;
constexpr double kMixedWord = 5.0;
constexpr double kLanguagesMixed = 4.0;  // the texts of one file in more than one language

enum class Script : std::uint8_t {
  Ascii, Latin, Combining, Greek, Cyrillic, Hebrew, Arabic, Thai, Kana, HalfwidthKana, Han, Hangul, Jamo,
  CjkPunctuation, Punctuation, Control, PrivateUse, Other
};

constexpr Script ScriptOfCharacter(char32_t c) {
  if (c < 0x80) return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F ? Script::Control : Script::Ascii;
  if (c < 0xA0) return Script::Control;
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return Script::Punctuation;
  if (c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF)) return Script::Latin;
  if (c >= 0x300 && c <= 0x36F) return Script::Combining;
  if (c >= 0x370 && c <= 0x3FF) return Script::Greek;
  if (c >= 0x400 && c <= 0x4FF) return Script::Cyrillic;
  if ((c >= 0x590 && c <= 0x5FF) || (c >= 0xFB1D && c <= 0xFB4F)) return Script::Hebrew;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return Script::Arabic;
  if (c >= 0xE00 && c <= 0xE7F) return Script::Thai;
  if (c >= 0x1100 && c <= 0x11FF) return Script::Jamo;
  if (c >= 0x3130 && c <= 0x318F) return Script::Jamo;
  if (c >= 0x3040 && c <= 0x30FF) return c == 0x30FB ? Script::CjkPunctuation : Script::Kana;
  if (c >= 0x3000 && c <= 0x303F) return Script::CjkPunctuation;
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x3FFFF))
    return Script::Han;
  if (c >= 0xAC00 && c <= 0xD7A3) return Script::Hangul;
  if (c >= 0xFF61 && c <= 0xFF9F) return Script::HalfwidthKana;
  if ((c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFEE)) return Script::CjkPunctuation;
  if (c >= 0xE000 && c <= 0xF8FF) return Script::PrivateUse;
  if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2C0 && c <= 0x2FF)) return Script::Punctuation;
  return Script::Other;
}

// The script of each character of the basic plane, made when the program is built: every
// reading weighed asks it of each character, and East Asian ones would walk most of the
// ranges above.
constexpr auto kBasicPlaneScripts = [] {
  std::array<Script, 0x10000> scripts{};
  for (char32_t c = 0; c < scripts.size(); ++c) scripts[c] = ScriptOfCharacter(c);
  return scripts;
}();

// The unified ideographs, most characters of East Asian texts, are looked up in no table: a
// thread that meets them first would otherwise read a new line of it for nearly each one.
Script ScriptOf(char32_t c) {
  if (c >= 0x4E00 && c <= 0x9FFF) return Script::Han;
  return c < kBasicPlaneScripts.size() ? kBasicPlaneScripts[c] : ScriptOfCharacter(c);
}

bool IsLetterScript(Script script) {
  return script != Script::Ascii && script != Script::CjkPunctuation && script != Script::Punctuation &&
         script != Script::Control && script != Script::PrivateUse && script != Script::Other &&
         script != Script::Combining;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A letter of a script with capitals that is not one; script is ScriptOf(c).
bool IsSmallLetter(char32_t c, Script script) {
  return !IsCapital(c) && ((c >= 'a' && c <= 'z') || script == Script::Latin || script == Script::Greek ||
                           script == Script::Cyrillic);
}

// Punctuation and signs, which any language may use: typographic ones cheaply, signs that a
// title seldom holds dearly, the ideographic ones only in the languages written with them.
double PunctuationCost(char32_t c, bool eastAsian) {
  if ((c >= 0x2018 && c <= 0x201F) || c == 0x2013 || c == 0x2014 || c == 0x2026) return 3.5;
  if (c == 0xAB || c == 0xBB || c == 0xB7 || c == 0x2022 || c == 0xBF || c == 0xA1 || c == 0xA9 || c == 0xAE ||
      c == 0x2122 || c == 0x20AC || c == 0x2116 || c == 0xB0)
    return 5.0;
  if (c == 0xA0) return 6.0;
  if (ScriptOf(c) == Script::CjkPunctuation) return eastAsian ? 3.5 : 12.0;
  return 9.0;
}

bool HoldsPair(std::u32string_view pairs, char32_t first, char32_t second) {
  for (std::size_t at = 0; at + 1 < pairs.size(); at += 3)
    if (pairs[at] == first && pairs[at + 1] == second) return true;
  return false;
}

// One character's cost in a language; previous and next are '\n' at a text's ends. What
// every language asks of the previous character is found once.
struct Character {
  char32_t Previous, Here, Next;
  Script Kind, PreviousKind;
  bool PreviousSmall;
};

// What a letter costs in each Latin language by its small letter, found once instead of in
// the language's letters for every character; Vietnamese letters beyond the table are
// looked up there.
constexpr char32_t kLatinTableEnd = 0x250;

struct LatinClasses {
  std::array<double, kLatinTableEnd> Costs;

  // As LetterCost for each small letter, marked from the language's letters: a search of
  // them for every character made the first guess of each run slow.
  explicit LatinClasses(const LatinLetters& letters) {
    Costs.fill(kOtherLetter);
    for (const char32_t small : letters.Known)
      if (small < kLatinTableEnd) Costs[small] = kKnownLetter;
    for (const char32_t small : letters.Common)
      if (small < kLatinTableEnd) Costs[small] = kCommonLetter;
  }
  static double LetterCost(const LatinLetters& letters, char32_t small) {
    return letters.Common.find(small) != std::u32string_view::npos  ? kCommonLetter
           : letters.Known.find(small) != std::u32string_view::npos ? kKnownLetter
                                                                    : kOtherLetter;
  }
};

// The same for an alphabet of its own, over the block of 256 characters where its letters
// are, with the pairs it writes often; its presentation forms beyond the block are looked
// up in the alphabet.
struct AlphabetClasses {
  char32_t Base;
  std::array<double, 0x100> Costs;
  std::bitset<0x10000> Pairs;

  // As LetterCost for each small letter of the block, marked from the alphabet's letters; a
  // letter's rank is where Common first holds it.
  AlphabetClasses(const Alphabet& alphabet, char32_t base) : Base(base) {
    Costs.fill(kOtherLetter - 1);
    for (const char32_t small : alphabet.Known)
      if (InBlock(small)) Costs[small - base] = kKnownLetter - 0.5;
    for (std::size_t rank = alphabet.Common.size(); rank-- > 0;)
      if (InBlock(alphabet.Common[rank])) Costs[alphabet.Common[rank] - base] = CommonCost(alphabet, rank);
    for (std::size_t at = 0; at + 1 < alphabet.Pairs.size(); at += 3)
      if (InBlock(alphabet.Pairs[at]) && InBlock(alphabet.Pairs[at + 1]))
        Pairs.set(((alphabet.Pairs[at] - base) << 8) | (alphabet.Pairs[at + 1] - base));
  }
  bool InBlock(char32_t c) const { return c >= Base && c < Base + 0x100; }
  static double CommonCost(const Alphabet& alphabet, std::size_t rank) {
    return kMostFrequentLetter + (kCommonLetter + 1 - kMostFrequentLetter) * static_cast<double>(rank) /
                                     static_cast<double>(alphabet.Common.size());
  }
  static double LetterCost(const Alphabet& alphabet, char32_t small) {
    if (const std::size_t rank = alphabet.Common.find(small); rank != std::u32string_view::npos)
      return CommonCost(alphabet, rank);
    return alphabet.Known.find(small) != std::u32string_view::npos ? kKnownLetter - 0.5 : kOtherLetter - 1;
  }
};

double LatinCost(const LatinLetters& letters, const LatinClasses& classes, const Character& c) {
  if (c.Kind != Script::Latin && c.Kind != Script::Combining)
    return IsLetterScript(c.Kind) ? kForeign : PunctuationCost(c.Here, false);
  if (c.Kind == Script::Combining)
    return IsAsciiLetter(c.Previous) || IsLetterScript(c.PreviousKind) ? kCommonLetter : kForeign;
  const char32_t small = ToSmallLetter(c.Here);
  double cost = small < kLatinTableEnd ? classes.Costs[small] : LatinClasses::LetterCost(letters, small);
  if (IsCapital(c.Here) && c.PreviousSmall) cost += kCapitalInsideWord;
  if (c.PreviousKind == Script::Latin) cost += kLettersBeyondAsciiTogether;
  return cost;
}

bool IsThaiConsonant(char32_t c) { return c >= 0xE01 && c <= 0xE2E; }
bool IsThaiMark(char32_t c) { return c == 0xE31 || (c >= 0xE34 && c <= 0xE3A) || (c >= 0xE47 && c <= 0xE4E); }

// Signs that the script allows only in some places.
double PlacementCost(Script script, const Character& c) {
  const bool previousInWord = c.PreviousKind == script;
  switch (script) {
    case Script::Cyrillic: {
      const char32_t small = ToSmallLetter(c.Here);
      return (small == U'ь' || small == U'ъ' || small == U'ы') && !previousInWord ? kMisplacedSign : 0;
    }
    case Script::Greek:
      return c.Previous == U'ς' ? kMisplacedSign : 0;
    case Script::Hebrew:
      return std::u32string_view(U"ךםןףץ").find(c.Previous) != std::u32string_view::npos ? kMisplacedSign : 0;
    case Script::Arabic:
      return (c.Previous == U'ة' || c.Previous == U'ى') && c.Here >= 0x621 && c.Here <= 0x64A ? kMisplacedSign : 0;
    case Script::Thai:
      if (IsThaiMark(c.Here) && !IsThaiConsonant(c.Previous) && !IsThaiMark(c.Previous) &&
          !(c.Previous >= 0xE30 && c.Previous <= 0xE39))
        return kMisplacedSign + 2;
      if (c.Here >= 0xE40 && c.Here <= 0xE44 && !IsThaiConsonant(c.Next)) return kMisplacedSign;
      return 0;
    default:
      return 0;
  }
}

bool HoldsPair(const Alphabet& alphabet, const AlphabetClasses& classes, char32_t first, char32_t second) {
  if (classes.InBlock(first) && classes.InBlock(second))
    return classes.Pairs.test(((first - classes.Base) << 8) | (second - classes.Base));
  return HoldsPair(alphabet.Pairs, first, second);
}

double AlphabetCost(const Alphabet& alphabet, const AlphabetClasses& classes, Script script, const Character& c) {
  if (c.Kind != script) return IsLetterScript(c.Kind) ? kForeign : PunctuationCost(c.Here, false);
  const char32_t small = ToSmallLetter(c.Here);
  double cost = classes.InBlock(small) ? classes.Costs[small - classes.Base] : AlphabetClasses::LetterCost(alphabet, small);
  if (IsCapital(c.Here) && c.PreviousSmall) cost += kCapitalInsideWord;
  // One word, one script: these alphabets do not mix with Latin letters.
  if (IsAsciiLetter(c.Previous)) cost += kMixedWord;
  if (IsAsciiLetter(c.Next)) cost += kMixedWord;
  if (c.PreviousKind == script && HoldsPair(alphabet, classes, ToSmallLetter(c.Previous), small)) cost += kFrequentPair;
  return cost + PlacementCost(script, c);
}

enum class EastAsian : std::uint8_t { Japanese, Simplified, Traditional, Korean };

double HanCost(EastAsian language, char32_t c) {
  const std::uint16_t levels = CjkLevels(c);
  switch (language) {
    case EastAsian::Japanese:
      return (levels & kMostFrequentKanji) ? 4.0 : (levels & kJapaneseCommon) ? 6.5 : (levels & kJapaneseRare) ? 9.0 : 11.0;
    case EastAsian::Simplified:
      return (levels & kMostFrequentSimplified) ? 4.0
             : (levels & kSimplifiedCommon) ? 6.5
             : (levels & kSimplifiedRare)   ? 9.0
                                            : 11.0;
    case EastAsian::Traditional:
      return (levels & kMostFrequentTraditional) ? 4.0
             : (levels & kTraditionalCommon) ? 6.5
             : (levels & kTraditionalRare)   ? 9.0
                                             : 11.0;
    case EastAsian::Korean:
      return (levels & kKoreanHanja) ? 8.0 : 11.0;
  }
  return kForeign;
}

double EastAsianLetterCost(EastAsian language, const Character& c) {
  switch (c.Kind) {
    case Script::Han:
      return HanCost(language, c.Here);
    case Script::Kana: {
      if (language != EastAsian::Japanese) return 12.0;
      // Small kana, the prolonged sound mark and the iteration marks follow a kana.
      const bool follower = std::u32string_view(U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮーゝゞヽヾ").find(c.Here) !=
                            std::u32string_view::npos;
      const double cost = c.Here < 0x30A0 ? 3.0 : 3.3;
      return follower && c.PreviousKind != Script::Kana ? cost + 4.0 : cost;
    }
    case Script::HalfwidthKana:
      return language == EastAsian::Japanese ? 6.0 : kForeign;
    case Script::Hangul:
      if (language != EastAsian::Korean) return kForeign;
      return (CjkLevels(c.Here) & kMostFrequentHangul) ? 3.0 : (CjkLevels(c.Here) & kKoreanHangul) ? 6.0 : 11.0;
    case Script::Jamo:
      return language == EastAsian::Korean ? 10.0 : kForeign;
    default:
      return IsLetterScript(c.Kind) ? kForeign : PunctuationCost(c.Here, true);
  }
}

// A syllable or ideograph between Latin letters of one word: what a wrong page makes of a
// Latin letter beyond ASCII. Hanzi do end in Latin words at times ("戀愛ing").
double MixedWordCost(const Character& c) {
  const double each = c.Kind == Script::Han ? kMixedWord / 2 : kMixedWord;
  return (IsAsciiLetter(c.Previous) ? each : 0) + (IsAsciiLetter(c.Next) ? each : 0);
}

double EastAsianCost(EastAsian language, const Character& c) {
  if (c.Kind == Script::Han || c.Kind == Script::Kana || c.Kind == Script::Hangul || c.Kind == Script::HalfwidthKana)
    return EastAsianLetterCost(language, c) + MixedWordCost(c);
  return EastAsianLetterCost(language, c);
}


// The languages, each with the script that must appear for it to be weighed.
struct Language {
  Script Needs;
  Script OrNeeds;  // another script whose presence is enough
  const LatinLetters* Latin;
  const Alphabet* Letters;
  EastAsian Asian;
  char32_t Block = 0;  // where an alphabet of its own has its letters
};

const Language kLanguages[] = {
    {Script::Latin, Script::Latin, &kWesternLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kPolishLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kCzechSlovakLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kHungarianLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kCroatianSloveneLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kRomanianLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kTurkishLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kBalticLetters, nullptr, {}},
    {Script::Latin, Script::Latin, &kVietnameseLetters, nullptr, {}},
    {Script::Cyrillic, Script::Cyrillic, nullptr, &kCyrillicAlphabet, {}, 0x400},
    {Script::Greek, Script::Greek, nullptr, &kGreekAlphabet, {}, 0x370},
    {Script::Hebrew, Script::Hebrew, nullptr, &kHebrewAlphabet, {}, 0x590},
    {Script::Arabic, Script::Arabic, nullptr, &kArabicAlphabet, {}, 0x600},
    {Script::Thai, Script::Thai, nullptr, &kThaiAlphabet, {}, 0xE00},
    {Script::Kana, Script::Han, nullptr, nullptr, EastAsian::Japanese},
    {Script::Han, Script::Han, nullptr, nullptr, EastAsian::Simplified},
    {Script::Han, Script::Han, nullptr, nullptr, EastAsian::Traditional},
    {Script::Hangul, Script::Hangul, nullptr, nullptr, EastAsian::Korean},
};

constexpr std::size_t kLanguageCount = std::size(kLanguages);

// The tables of each language, made at the first guess.
struct LanguageClasses {
  std::array<std::optional<LatinClasses>, kLanguageCount> Latin;
  std::array<std::optional<AlphabetClasses>, kLanguageCount> Letters;

  LanguageClasses() {
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
      if (kLanguages[i].Latin) Latin[i].emplace(*kLanguages[i].Latin);
      if (kLanguages[i].Letters) Letters[i].emplace(*kLanguages[i].Letters, kLanguages[i].Block);
    }
  }
};

const LanguageClasses& Classes() {
  static const LanguageClasses classes;
  return classes;
}

double CostIn(const Language& language, std::span<const Character> characters) {
  const std::size_t index = static_cast<std::size_t>(&language - kLanguages);
  const LanguageClasses& classes = Classes();
  double cost = 0;
  for (const Character& c : characters) {
    if (c.Kind == Script::Ascii) {
      cost += c.Here == '\n' ? 0 : kAsciiCost;
    } else if (c.Kind == Script::Control) {
      cost += kControl;
    } else if (c.Kind == Script::PrivateUse) {
      cost += kPrivateUse;
    } else if (language.Latin) {
      cost += LatinCost(*language.Latin, *classes.Latin[index], c);
    } else if (language.Letters) {
      cost += AlphabetCost(*language.Letters, *classes.Letters[index], language.Needs, c);
    } else {
      cost += EastAsianCost(language.Asian, c);
    }
  }
  return cost;
}

// The least a Latin letter costs in any of the languages written with it.
double LeastLatinCost(char32_t c) {
  struct Table {
    std::array<double, 0x250 - 0xC0> Costs;
    Table() {
      Costs.fill(kOtherLetter);
      for (const Language& language : kLanguages) {
        if (!language.Latin) continue;
        for (char32_t letter = 0xC0; letter < 0x250; ++letter) {
          const char32_t small = ToSmallLetter(letter);
          double& cost = Costs[letter - 0xC0];
          if (language.Latin->Common.find(small) != std::u32string_view::npos) cost = std::min(cost, kCommonLetter);
          if (language.Latin->Known.find(small) != std::u32string_view::npos) cost = std::min(cost, kKnownLetter);
        }
      }
    }
  };
  static const Table table;
  return c >= 0xC0 && c < 0x250 ? table.Costs[c - 0xC0] : kCommonLetter;
}

// The least a character costs in any language, whatever stands around it.
double LeastCost(char32_t c) {
  switch (ScriptOf(c)) {
    case Script::Ascii:
      return c == '\n' ? 0 : kAsciiCost;
    case Script::Control:
      return kControl;
    case Script::PrivateUse:
      return kPrivateUse;
    case Script::Latin:
      return LeastLatinCost(c);
    case Script::Greek:
    case Script::Cyrillic:
    case Script::Hebrew:
    case Script::Arabic:
    case Script::Thai:
      return kMostFrequentLetter + kFrequentPair;
    case Script::Combining:
    case Script::Kana:
    case Script::Hangul:
      return kCommonLetter;
    case Script::Han:
      return 4.0;
    case Script::HalfwidthKana:
      return 6.0;
    case Script::Jamo:
      return 10.0;
    case Script::CjkPunctuation:
    case Script::Punctuation:
    case Script::Other:
      return PunctuationCost(c, true);
  }
  return 0;
}

}  // namespace

double LeastImplausibility(std::u32string_view text) {
  // The bound is taken for many readings of every file: for the alphabets below U+0800, the
  // kana with the East Asian punctuation and the full- and halfwidth forms, from tables, in
  // the half units that the costs come in.
  struct Block {
    char32_t First;
    std::array<std::uint8_t, 0x100> HalfUnits;
  };
  struct Table {
    std::array<std::uint8_t, 0x800> HalfUnits;
    Block Kana{0x3000, {}}, Forms{0xFF00, {}};
    Table() {
      for (char32_t c = 0; c < HalfUnits.size(); ++c) HalfUnits[c] = static_cast<std::uint8_t>(2 * LeastCost(c));
      for (Block* block : {&Kana, &Forms})
        for (char32_t c = 0; c < block->HalfUnits.size(); ++c)
          block->HalfUnits[c] = static_cast<std::uint8_t>(2 * LeastCost(block->First + c));
    }
  };
  static const Table table;
  double halfUnits = 0;
  // The unified ideographs, most characters of East Asian texts, are all of one cost.
  static const double kHanHalfUnits = 2 * LeastCost(0x4E00);
  for (const char32_t c : text)
    halfUnits += c < table.HalfUnits.size()          ? table.HalfUnits[c]
                 : c >= 0x4E00 && c <= 0x9FFF       ? kHanHalfUnits
                 : c >= 0x3000 && c <= 0x30FF       ? table.Kana.HalfUnits[c - 0x3000]
                 : c >= 0xFF00 && c <= 0xFFFF       ? table.Forms.HalfUnits[c - 0xFF00]
                                                    : 2 * LeastCost(c);
  return halfUnits / 2;
}

double LeastImplausibility(std::span<const std::u32string> texts) {
  double halfUnits = 0;
  for (const std::u32string& text : texts) halfUnits += 2 * LeastImplausibility(text);
  return halfUnits / 2;
}

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// One text as the languages weigh it: its characters, the parts its line breaks make, the
// scripts it holds, and what each language made of each part once asked.
class WeighedReading {
 public:
  explicit WeighedReading(std::u32string_view text) { Assign(text); }

  // Another text in its place, in the room the last one left.
  void Assign(std::u32string_view text) {
    Text.assign(text);
    Characters.clear();
    Ends.clear();
    Present.fill(false);
    Characters.reserve(text.size());
    Script previousKind = ScriptOf(U'\n');
    bool previousSmall = IsSmallLetter(U'\n', previousKind);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Script kind = ScriptOf(text[i]);
      Present[static_cast<std::size_t>(kind)] = true;
      Characters.push_back({i > 0 ? text[i - 1] : U'\n', text[i], i + 1 < text.size() ? text[i + 1] : U'\n', kind,
                            previousKind, previousSmall});
      previousKind = kind;
      previousSmall = IsSmallLetter(text[i], kind);
    }
    for (std::size_t begin = 0; begin <= Characters.size();) {
      std::size_t end = begin;
      while (end < Characters.size() && Characters[end].Here != '\n') ++end;
      Ends.push_back(end);
      begin = end + 1;
    }
    Costs.assign(kLanguageCount * Ends.size(), std::numeric_limits<double>::quiet_NaN());
  }

  std::u32string_view Of() const { return Text; }
  bool Holds(Script script) const { return Present[static_cast<std::size_t>(script)]; }
  std::size_t Parts() const { return Ends.size(); }

  double Cost(std::size_t language, std::size_t part) {
    double& cost = Costs[language * Ends.size() + part];
    if (std::isnan(cost)) {
      const std::size_t begin = part == 0 ? 0 : Ends[part - 1] + 1;
      cost = CostIn(kLanguages[language], std::span(Characters).subspan(begin, Ends[part] - begin));
    }
    return cost;
  }

 private:
  std::u32string Text;
  std::vector<Character> Characters;
  std::vector<std::size_t> Ends;
  std::array<bool, static_cast<std::size_t>(Script::Other) + 1> Present{};
  std::vector<double> Costs;
};

// The short texts weighed last on this thread, in slots by a hash of their characters.
class RecentTexts {
 public:
  std::shared_ptr<WeighedReading> For(std::u32string_view text) {
    std::shared_ptr<WeighedReading>& slot = text.size() > kLongestKept ? LongSlot() : Slots[SlotOf(text)];
    if (slot && slot->Of() == text) return slot;
    // A slot that no list of this guess holds any more is weighed again in its own room.
    if (slot && slot.use_count() == 1)
      slot->Assign(text);
    else
      slot = std::make_shared<WeighedReading>(text);
    return slot;
  }

 private:
  static constexpr std::size_t kLongestKept = 64;
  static constexpr std::size_t kSlots = 256;
  // Long texts are few in a guess (the weighed bytes are bounded) and seldom met again: they
  // keep only their room, in a few slots of their own taken in turn.
  static constexpr std::size_t kLongSlots = 4;

  std::shared_ptr<WeighedReading>& LongSlot() {
    NextLong = (NextLong + 1) % kLongSlots;
    return LongSlots[NextLong];
  }

  static std::size_t SlotOf(std::u32string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const char32_t c : text) hash = (hash ^ c) * 0x100000001B3u;
    return static_cast<std::size_t>(hash % kSlots);
  }

  std::array<std::shared_ptr<WeighedReading>, kSlots> Slots;
  std::array<std::shared_ptr<WeighedReading>, kLongSlots> LongSlots;
  std::size_t NextLong = 0;
};

}  // namespace

double Implausibility(std::span<const std::u32string> texts) {
  thread_local RecentTexts recent;
  thread_local std::vector<std::shared_ptr<WeighedReading>> weighed;
  thread_local std::vector<double> best;
  weighed.clear();
  std::size_t parts = 0;
  for (const std::u32string& text : texts) {
    weighed.push_back(recent.For(text));
    parts += weighed.back()->Parts();
  }
  // Each text in the language that fits it best, the same for all of them or, at a cost, not.
  double together = kInfinite;
  best.assign(parts, kInfinite);
  bool anyWeighed = false;
  for (std::size_t language = 0; language < kLanguageCount; ++language) {
    const Language& l = kLanguages[language];
    if (std::none_of(weighed.begin(), weighed.end(),
                     [&](const auto& text) { return text->Holds(l.Needs) || text->Holds(l.OrNeeds); }))
      continue;
    anyWeighed = true;
    double sum = 0;
    std::size_t index = 0;
    for (const auto& text : weighed)
      for (std::size_t part = 0; part < text->Parts(); ++part, ++index) {
        const double cost = text->Cost(language, part);
        best[index] = std::min(best[index], cost);
        sum += cost;
      }
    together = std::min(together, sum);
  }
  // Nothing but ASCII, signs and faults: weighed as Western text. Its costs are whole or half
  // units, which add up alike in any order.
  if (!anyWeighed) {
    double sum = 0;
    for (const auto& text : weighed)
      for (std::size_t part = 0; part < text->Parts(); ++part) sum += text->Cost(0, part);
    return sum;
  }
  double apart = 0;
  for (const double cost : best) apart += cost;
  return std::min(together, apart + kLanguagesMixed);
}

}  // namespace charsetguess
