// SPDX-License-Identifier: MIT
#include "LeadingInteger.h"

#include <limits>

namespace tagread {

// Skips white space, takes at most one sign, then gathers the digits as a negative value that is
// negated at the end unless a minus came first.
std::int64_t ParseLeadingInteger(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::size_t i = 0;
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Counted towards the negative limit, which has room for the positive one.
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tested before multiplying, since signed overflow is undefined: after -922337203685477580 an
    // 8 just fits, while a 9 gives the minimum, which further digits keep.
    value = value < (std::numeric_limits<std::int64_t>::min() + digit) / 10 ? std::numeric_limits<std::int64_t>::min()
                                                                            : value * 10 - digit;
  }
  if (negative) return value;
  // The minimum has no positive counterpart to negate into.
  return value < -kMax ? kMax : -value;
}

}  // namespace tagread
