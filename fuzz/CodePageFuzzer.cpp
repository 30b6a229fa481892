// SPDX-License-Identifier: MIT
// Any bytes through every offered code page: the text is always valid UTF-8.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "Checks.h"
#include "CodePage.h"
#include "Latin1Text.h"

namespace {

using fuzz::Require;

bool IsAscii(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool ascii = IsAscii(bytes);
  const bool holdsZero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end();
  for (const std::string_view name : tagread::kCodePageNames) {
    const tagread::CodePage page = *tagread::CodePage::Find(name);
    const std::string text = tagread::DecodeCodePage(bytes, page);
    Require(fuzz::IsValidUtf8(text), "decoded text is UTF-8");
    Require(fuzz::CodePoints(text) <= size, "at most one character per byte");
    Require(holdsZero || text.find('\0') == std::string::npos, "no NUL that the bytes did not hold");
    if (ascii) Require(text == std::string(bytes.begin(), bytes.end()), "ASCII passes unchanged");
    if (page.IsLatin1()) Require(text == testsupport::Latin1AsUtf8(bytes), "ISO-8859-1 is byte for byte");
  }
  return 0;
}
