// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace cli {

// Takes a file's text away while it grows, so that a long one is never held whole: between
// two records, once the text holds at least Threshold bytes, Take gets it and empties it.
struct TextSpill {
  std::size_t Threshold = 0;
  std::function<void(std::string& text)> Take;  // none: the text is kept whole

  void Offer(std::string& text) const {
    if (Take && text.size() >= Threshold) Take(text);
  }
};

}  // namespace cli
