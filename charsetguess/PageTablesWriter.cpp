// SPDX-License-Identifier: MIT
// Writes PageTables.cpp: which levels of the East Asian national character sets hold each
// character, as the offered pages decode their sequences.
//   charsetguess_tables OUTPUT
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "CjkLevels.h"
#include "CodePage.h"
#include "GeneratedSource.h"
#include "TextConvert.h"

namespace {

// A level as the bytes of its page: lead bytes from FirstLead to LastLead, each with the
// trail bytes of the two ranges (an empty second range when Trail2First > Trail2Last).
struct LevelBytes {
  const char* Page;
  std::uint8_t FirstLead, LastLead, Trail1First, Trail1Last, Trail2First, Trail2Last;
  charsetguess::CjkLevel Level;
};

constexpr LevelBytes kLevels[] = {
    {"GB18030", 0xB0, 0xD7, 0xA1, 0xFE, 1, 0, charsetguess::kSimplifiedCommon},
    {"GB18030", 0xD8, 0xF7, 0xA1, 0xFE, 1, 0, charsetguess::kSimplifiedRare},
    {"Big5", 0xA4, 0xC6, 0x40, 0x7E, 0xA1, 0xFE, charsetguess::kTraditionalCommon},
    {"Big5", 0xC9, 0xF9, 0x40, 0x7E, 0xA1, 0xFE, charsetguess::kTraditionalRare},
    {"EUC-JP", 0xB0, 0xCF, 0xA1, 0xFE, 1, 0, charsetguess::kJapaneseCommon},
    {"EUC-JP", 0xD0, 0xF4, 0xA1, 0xFE, 1, 0, charsetguess::kJapaneseRare},
    {"CP949", 0xB0, 0xC8, 0xA1, 0xFE, 1, 0, charsetguess::kKoreanHangul},
    {"CP949", 0xCA, 0xFD, 0xA1, 0xFE, 1, 0, charsetguess::kKoreanHanja},
};

bool IsHanOrHangul(char32_t c) {
  return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xAC00 && c <= 0xD7A3);
}

// Every pair of the level in one text, a line break after each so that a pair the page
// leaves unassigned cannot join the next; the characters decoded are the level's.
void MarkLevel(const LevelBytes& level, std::array<std::uint8_t, 0x10000>& table) {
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
  for (const char32_t c : tagread::Utf8Characters(tagread::DecodeCodePage(bytes, *tagread::CodePage::Find(level.Page))))
    if (c < table.size() && IsHanOrHangul(c)) table[c] |= static_cast<std::uint8_t>(level.Level);
}

void Write(std::FILE* out) {
  std::fprintf(out, "// Written by charsetguess_tables from the offered pages when the program was built.\n"
                    "#include \"PageTables.h\"\n\nnamespace charsetguess {\n\n"
                    "const std::array<std::uint8_t, 0x10000> kNationalLevels = {{\n");
  std::array<std::uint8_t, 0x10000> levels{};
  for (const LevelBytes& level : kLevels) MarkLevel(level, levels);
  for (std::size_t c = 0; c < levels.size(); ++c)
    std::fprintf(out, "%s%u,%s", c % 32 == 0 ? "    " : "", static_cast<unsigned>(levels[c]), c % 32 == 31 ? "\n" : "");
  std::fprintf(out, "}};\n\n}  // namespace charsetguess\n");
}

}  // namespace

int main(int argc, char** argv) { return tagread::WriteGeneratedSource(argc, argv, "charsetguess_tables", Write); }
