// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "CodePageChoice.h"
#include "CodePageGuess.h"

namespace cli {

// The page that shows the byte-for-byte texts of the file at path, whose bytes are mapped
// already: the chosen one, or under Auto the guess that the listing makes from the texts
// the reader keeps of the same file, read from those bytes and not from the file again
// (ISO-8859-1 when the reader cannot read them). Raises what the reader raises.
charsetguess::ResolvedCodePage InspectCodePage(const std::string& path, std::span<const std::uint8_t> bytes,
                                               tagread::CodePageChoice choice);

}  // namespace cli
