// SPDX-License-Identifier: MIT
#include "CjkLevels.h"

#include <array>
#include <string>
#include <vector>

#include "CodePage.h"
#include "LanguageTables.h"
#include "TextConvert.h"

namespace charsetguess {
namespace {

using LevelTable = std::array<std::uint16_t, 0x10000>;

// A level as the bytes of its page: lead bytes from FirstLead to LastLead, each with the
// trail bytes of the two ranges (an empty second range when Trail2First > Trail2Last).
struct LevelBytes {
  const char* Page;
  std::uint8_t FirstLead, LastLead, Trail1First, Trail1Last, Trail2First, Trail2Last;
  CjkLevel Level;
};

constexpr LevelBytes kLevels[] = {
    {"GB18030", 0xB0, 0xD7, 0xA1, 0xFE, 1, 0, kSimplifiedCommon},
    {"GB18030", 0xD8, 0xF7, 0xA1, 0xFE, 1, 0, kSimplifiedRare},
    {"Big5", 0xA4, 0xC6, 0x40, 0x7E, 0xA1, 0xFE, kTraditionalCommon},
    {"Big5", 0xC9, 0xF9, 0x40, 0x7E, 0xA1, 0xFE, kTraditionalRare},
    {"EUC-JP", 0xB0, 0xCF, 0xA1, 0xFE, 1, 0, kJapaneseCommon},
    {"EUC-JP", 0xD0, 0xF4, 0xA1, 0xFE, 1, 0, kJapaneseRare},
    {"CP949", 0xB0, 0xC8, 0xA1, 0xFE, 1, 0, kKoreanHangul},
    {"CP949", 0xCA, 0xFD, 0xA1, 0xFE, 1, 0, kKoreanHanja},
};

bool IsHanOrHangul(char32_t c) {
  return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xAC00 && c <= 0xD7A3);
}

// Every pair of the level in one text, a line break after each so that a pair the page
// leaves unassigned cannot join the next; the characters decoded are the level's.
void MarkLevel(const LevelBytes& level, LevelTable& table) {
  std::vector<std::uint8_t> bytes;
  const auto add = [&](std::uint8_t lead, unsigned first, unsigned last) {
    for (unsigned trail = first; trail <= last; ++trail) {
      bytes.push_back(lead);
      bytes.push_back(static_cast<std::uint8_t>(trail));
      bytes.push_back('\n');
    }
  };
  for (unsigned lead = level.FirstLead; lead <= level.LastLead; ++lead) {
    add(static_cast<std::uint8_t>(lead), level.Trail1First, level.Trail1Last);
    add(static_cast<std::uint8_t>(lead), level.Trail2First, level.Trail2Last);
  }
  const std::string text = tagread::DecodeCodePage(bytes, *tagread::CodePage::Find(level.Page));
  const std::span<const std::uint8_t> utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(utf8.subspan(at));
    if (sequence.Valid && IsHanOrHangul(sequence.Character)) table[sequence.Character] |= level.Level;
    at += sequence.Length;
  }
}

void MarkFrequent(std::u32string_view characters, CjkLevel level, LevelTable& table) {
  for (const char32_t c : characters)
    if (c < table.size()) table[c] |= level;
}

LevelTable ReadLevels() {
  LevelTable table{};
  for (const LevelBytes& level : kLevels) MarkLevel(level, table);
  MarkFrequent(kFrequentSimplifiedHanzi, kMostFrequentSimplified, table);
  MarkFrequent(kFrequentTraditionalHanzi, kMostFrequentTraditional, table);
  MarkFrequent(kFrequentKanji, kMostFrequentKanji, table);
  MarkFrequent(kFrequentHangul, kMostFrequentHangul, table);
  return table;
}

}  // namespace

std::uint16_t CjkLevels(char32_t c) {
  static const LevelTable table = ReadLevels();
  return c < table.size() ? table[c] : 0;
}

}  // namespace charsetguess
