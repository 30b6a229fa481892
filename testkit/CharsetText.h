// SPDX-License-Identifier: MIT
#pragma once

#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// text converted by iconv from one named charset to another, so that no fixture holds the
// bytes of a code page as a blob. Throws when iconv cannot convert all of it.
inline std::vector<std::uint8_t> ConvertCharset(std::string_view text, const char* to, const char* from) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter to ") + to);
  std::vector<std::uint8_t> out(4 * text.size() + 16);
  char* source = const_cast<char*>(text.data());
  std::size_t left = text.size();
  char* target = reinterpret_cast<char*>(out.data());
  std::size_t room = out.size();
  const std::size_t result = iconv(converter, &source, &left, &target, &room);
  iconv(converter, nullptr, nullptr, &target, &room);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("cannot convert to ") + to);
  out.resize(out.size() - room);
  return out;
}

// The UTF-8 text in the charset that iconv knows by that name.
inline std::vector<std::uint8_t> EncodeCharset(std::string_view text, const char* charset) {
  return ConvertCharset(text, charset, "UTF-8");
}

}  // namespace testsupport
