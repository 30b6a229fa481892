// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "ByteTexts.h"
#include "CodePage.h"

namespace charsetguess {

// For each offered page, in the order of kCodePageNames, what reading one file's texts in it
// costs: how implausible the texts it decodes are as titles and names, its faults, a little
// for pages other than the default, less the vote of uchardet where it could tip the
// choice. The likeliest page costs least; the costs of a folder's files add up.
using PageCostList = std::array<double, tagread::kCodePageNames.size()>;

// The costs for texts; all zero when none holds a byte above 0x7F.
PageCostList PageCosts(const tagread::ByteTextList& texts);

// True when the texts that hold bytes above 0x7F are all UTF-8, a last character cut short
// in a full ID3v1 field aside, and there is one.
bool IsUtf8Text(const tagread::ByteTextList& texts);

// The page that costs least, the first offered of those that cost the same.
tagread::CodePage CheapestPage(const PageCostList& costs);

}  // namespace charsetguess
