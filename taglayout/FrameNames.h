// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace taglayout {

// The name of a frame that the declared list does not hold: the frames of ID3v2.2, the
// chapter frames, and those that other writers commonly add. Empty for any other ID.
std::string_view DocumentFrameName(std::string_view id);

}  // namespace taglayout
