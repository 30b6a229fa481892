// SPDX-License-Identifier: MIT
#include "RecordChoice.h"

#include <algorithm>
#include <limits>

namespace cli {
namespace {

// Parses the choice of a record from text, then resolves it against a file's records. Parsing
// checks the form alone; whether such a record exists shows when FindRecord looks through the
// list. Both answer with nullopt when they fail.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only; a value beyond size_t saturates.
std::optional<std::size_t> ParseNumber(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  std::size_t value = 0;
  for (const char c : text) {
    const std::size_t digit = static_cast<std::size_t>(c - '0');
    // Tested before multiplying, as size_t would wrap. Were the largest value 255, 25 followed by
    // 6 would saturate, since 25 > (255 - 6) / 10 = 24, while 25 followed by 5 would give 255.
    // Once saturated, the value stays so.
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

bool IsFrameID(std::string_view text) {
  const auto idCharacter = [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); };
  return (text.size() == 3 || text.size() == 4) && std::all_of(text.begin(), text.end(), idCharacter);
}

}  // namespace

std::optional<RecordChoice> ParseRecordChoice(std::string_view text) {
  if (const std::optional<std::size_t> index = ParseNumber(text)) return RecordChoice{*index};
  const std::size_t colon = text.find(':');
  const std::string_view id = text.substr(0, colon);
  if (!IsFrameID(id)) return std::nullopt;
  if (colon == std::string_view::npos) return RecordChoice{FrameOccurrence{std::string(id), 1}};
  const std::optional<std::size_t> ordinal = ParseNumber(text.substr(colon + 1));
  // "APIC:" fails here too, as ParseNumber refuses empty text.
  if (!ordinal || *ordinal == 0) return std::nullopt;
  return RecordChoice{FrameOccurrence{std::string(id), *ordinal}};
}

std::optional<std::size_t> FindRecord(const tagread::RecordList& records, const RecordChoice& choice) {
  if (const auto* index = std::get_if<std::size_t>(&choice)) {
    if (*index < records.size()) return *index;
    return std::nullopt;
  }
  const FrameOccurrence& frame = std::get<FrameOccurrence>(choice);
  std::size_t seen = 0;
  // The && counts only records whose ID matches: for "APIC:2" over APIC, TIT2, APIC, seen goes 1,
  // 1, 2 and index 2 is returned.
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].TagID == frame.FrameID && ++seen == frame.Ordinal) return i;
  return std::nullopt;
}

std::size_t CountFrames(const tagread::RecordList& records, std::string_view frameID) {
  return static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                [&](const tagread::TagRecord& r) { return r.TagID == frameID; }));
}

}  // namespace cli
