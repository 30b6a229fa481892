// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace readerviews {

// text as a JSON string, quoted; bytes that are not UTF-8 become U+FFFD, so that a reader's
// stray bytes never make the line unreadable.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace readerviews
