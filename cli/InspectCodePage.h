// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "CodePageChoice.h"
#include "CodePageGuess.h"

namespace cli {

// The page that shows a file's byte-for-byte texts in its layout: the chosen one, or under
// Auto the guess that the listing makes from the texts the reader keeps of the same file
// (ISO-8859-1 when the reader cannot read it). Raises what the reader raises.
charsetguess::ResolvedCodePage InspectCodePage(const std::string& path, tagread::CodePageChoice choice);

}  // namespace cli
