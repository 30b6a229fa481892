// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "TextConvert.h"

namespace fuzz {

// A broken promise aborts, so libFuzzer keeps the input that broke it.
inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// Well-formed UTF-8 by the one rule of the reader, which its own tests hold to the standard.
inline bool IsValidUtf8(std::string_view text) {
  return tagread::IsValidUtf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Characters of a valid UTF-8 text.
inline std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace fuzz
