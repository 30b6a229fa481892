// SPDX-License-Identifier: MIT
#pragma once

#include "UserPrompts.h"

namespace viewer {

// Formats the text as printf does and shows it in the ownerless debug box.
[[gnu::format(printf, 2, 3)]] void ShowDebugMessage(UserPrompts& prompts, const char* format, ...);

}  // namespace viewer
