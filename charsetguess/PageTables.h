// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "CodePage.h"

namespace charsetguess {

// What the system's converter makes of the offered pages, read from it when the program is
// built (PageTablesWriter) rather than at each start: a guess would otherwise open a
// converter for every page and decode the whole of each East Asian character set first.

// For each single-byte page, the character of each byte from 0x80 to 0xFF, U+FFFD where the
// page has none; all U+FFFD for the pages whose characters may take more than one byte.
extern const std::array<std::array<char32_t, 0x80>, tagread::kCodePageNames.size()> kSingleByteCharacters;

// For each character of the Basic Multilingual Plane, the levels of the national character
// sets that hold it (the low CjkLevel bits).
extern const std::array<std::uint8_t, 0x10000> kNationalLevels;

}  // namespace charsetguess
