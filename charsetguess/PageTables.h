// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace charsetguess {

// Which national character sets of East Asia hold each character, found when the program is
// built (PageTablesWriter) rather than at each start, which would decode the whole of each
// East Asian character set first.

// For each character of the Basic Multilingual Plane, the levels of the national character
// sets that hold it (the low CjkLevel bits).
extern const std::array<std::uint8_t, 0x10000> kNationalLevels;

}  // namespace charsetguess
