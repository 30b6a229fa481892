// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TagRecord.h"

namespace cli {

// The n-th frame with an ID, counted from 1 in listing order.
struct FrameOccurrence {
  std::string FrameID;
  std::size_t Ordinal = 1;
  bool operator==(const FrameOccurrence&) const = default;
};

// What --export names: a record's 0-based index, or a frame by its ID.
using RecordChoice = std::variant<std::size_t, FrameOccurrence>;

// "3" is record 3; "APIC" the first APIC frame and "APIC:2" the second. An ID is three or
// four capital letters and digits; digits alone are an index, so "1234:1" names frame 1234.
// A number too large for size_t is kept as its largest value, which no file reaches.
std::optional<RecordChoice> ParseRecordChoice(std::string_view text);

// The index of the chosen record, or nothing when the file has no such record.
std::optional<std::size_t> FindRecord(const tagread::RecordList& records, const RecordChoice& choice);

// How many frames carry the ID.
std::size_t CountFrames(const tagread::RecordList& records, std::string_view frameID);

}  // namespace cli
