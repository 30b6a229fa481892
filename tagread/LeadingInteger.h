// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace tagread {

// The decimal number at the start of text, read as atoi reads one: ASCII white space, an
// optional sign, then digits up to the first other character; 0 when there are none. A
// number beyond the 64-bit range gives the nearest limit, so a caller clamps it to its own.
std::int64_t ParseLeadingInteger(std::string_view text);

}  // namespace tagread
