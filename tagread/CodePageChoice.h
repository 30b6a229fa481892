// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "CodePage.h"

namespace tagread {

// What decodes a file's byte-for-byte texts: one code page, or a guess made for each file.
struct CodePageChoice {
  bool Auto = false;
  CodePage Page;  // the page when not Auto

  static constexpr CodePageChoice Automatic() { return {true, CodePage()}; }
  static constexpr CodePageChoice Fixed(CodePage page) { return {false, page}; }

  bool operator==(const CodePageChoice&) const = default;
};

inline constexpr std::string_view kAutoChoiceName = "Auto";

// The choice that a stored or typed name gives: an offered page's name, one of its usual
// aliases (FindCodePageByName) or "Auto", in any case; nothing for any other name.
std::optional<CodePageChoice> ParseCodePageChoice(std::string_view name);

// The name that ParseCodePageChoice turns back into the choice: "Auto" or the page's name.
std::string_view CodePageChoiceName(CodePageChoice choice);

}  // namespace tagread
