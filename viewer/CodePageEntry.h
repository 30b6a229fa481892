// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

namespace viewer {

// A code page as the inspector's box offers it: its name, then the languages it is made
// for ("CP932 - Japanese (Shift_JIS)"), so a user who knows the language finds the page. A
// name without a known description is offered bare.
QString CodePageEntryText(std::string_view name);

}  // namespace viewer
