// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "UserPrompts.h"

namespace viewer {

// Writes bytes to the file the user chose (file-system bytes), so that it holds either its
// old contents or all of them; a failure is shown in the debug box. True when written.
// keep is asked before the written file takes the chosen one's place (see
// WriteFileAtomically); when it says no, nothing is shown: the caller says why.
bool WriteChosenFile(UserPrompts& prompts, const std::string& chosen, std::span<const std::uint8_t> bytes,
                     const std::function<bool()>& keep = {});

}  // namespace viewer
