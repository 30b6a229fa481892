// SPDX-License-Identifier: MIT
#include "JsonText.h"

#include <cstdint>

namespace readerviews {
namespace {

// The length of the UTF-8 sequence starting at text[at]; 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) return 1;
  // least is the smallest code point that needs this many bytes, so C0 80, which decodes to 0, is
  // refused as overlong.
  if ((lead & 0xE0) == 0xC0) { length = 2; least = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; least = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; least = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is refused before its bytes are read.
  if (text.size() - at < length) return 0;
  // The mask drops the length bits: a three-byte lead keeps four bits. E2 82 AC gives 2, then
  // 0x82, then 0x20AC.
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are not UTF-8.
  if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid sequence right after a stray byte survives. A cut-off
      // E2 82 becomes two replacement characters.
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  out += '"';
}

}  // namespace readerviews
