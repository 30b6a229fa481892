// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace taglayout {

// The name of an ID3v1 genre number; empty for a number the list does not hold.
std::string_view GenreName(unsigned index);

}  // namespace taglayout
