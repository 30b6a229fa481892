// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace taglayout {

// What a value means where its bytes alone do not say it: the genres a TCON text refers to,
// a ReplayGain value in dB, the gapless and loudness words of iTunes comments. Empty when
// there is nothing to add. description is the frame's description, where it has one.
std::string ValueNote(std::string_view id, std::string_view description, std::string_view value);

}  // namespace taglayout
