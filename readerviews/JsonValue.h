// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace readerviews {

// A parsed JSON value: what the readers' helper prints, read back by its callers.
struct JsonValue {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type Kind = Type::Null;
  bool Boolean = false;
  double Number = 0;
  std::string String;
  std::vector<JsonValue> Items;
  std::map<std::string, JsonValue, std::less<>> Members;

  // The member name; nullptr when there is none or this is not an object.
  const JsonValue* Member(std::string_view name) const;
  // The member's string; empty when it is missing or not a string.
  std::string Text(std::string_view name) const;
};

// The JSON value that text holds, whitespace around it allowed; nullopt for anything else,
// and for nesting deeper than a helper's output ever goes.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace readerviews
