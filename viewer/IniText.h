// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// The text of an INI file, read and changed the way private-profile files are: section and
// key names ignore ASCII letter case, the first matching section and key count, and a change
// touches one line, leaving every other line of the text as it was. A UTF-8 byte-order mark
// at the start is no part of the first line, and it stays where it is.
class IniText {
 public:
  explicit IniText(std::string text = {});

  // The key's value without surrounding blanks (and one pair of enclosing quotes); nothing
  // when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Replaces the key's line, or adds the key at the end of its section, or adds the section
  // with the key at the end of the text.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Text() const { return Content; }

 private:
  std::string Content;
  std::size_t TextStart;  // past the byte-order mark, when there is one
};

}  // namespace viewer
