// SPDX-License-Identifier: MIT
// Any bytes through every offered code page: the text is always valid UTF-8.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Checks.h"
#include "CodePage.h"
#include "Latin1Text.h"
#include "TextConvert.h"

namespace {

using fuzz::Require;

bool IsAscii(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// The pages whose characters take more than one byte; iconv knows them by these names.
constexpr std::array<std::string_view, 5> kMultiBytePages = {"CP932", "EUC-JP", "GB18030", "Big5", "CP949"};

// Larger inputs take the reference too long for it to run on each of them.
constexpr std::size_t kReferenceLimit = 4096;

// The reference: every character converted alone, shortest first, and a byte that begins
// none replaced; it holds the decoder's stretches to the same text whatever a converter
// does with its pointer at a fault.
std::string DecodeByCharacters(std::span<const std::uint8_t> bytes, std::string_view name) {
  const iconv_t converter = iconv_open("UTF-8", std::string(name).c_str());
  Require(converter != reinterpret_cast<iconv_t>(-1), "the reference has a converter");
  std::string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t taken = 0;
    for (std::size_t length = 1; length <= std::min<std::size_t>(4, bytes.size() - at); ++length) {
      char buffer[16];
      char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + at));
      std::size_t inLeft = length;
      char* out = buffer;
      std::size_t room = sizeof buffer;
      if (iconv(converter, &in, &inLeft, &out, &room) != static_cast<std::size_t>(-1)) {
        text.append(buffer, static_cast<std::size_t>(out - buffer));
        taken = length;
        break;
      }
      if (errno != EINVAL) break;
    }
    if (taken == 0) {
      text += "\xEF\xBF\xBD";
      taken = 1;
    }
    at += taken;
  }
  iconv_close(converter);
  return text;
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
    if (page.IsUtf8() && tagread::IsValidUtf8(bytes))
      Require(text == std::string(bytes.begin(), bytes.end()), "valid UTF-8 passes unchanged");
    if (size <= kReferenceLimit &&
        std::find(kMultiBytePages.begin(), kMultiBytePages.end(), name) != kMultiBytePages.end())
      Require(text == DecodeByCharacters(bytes, name), "a multi-byte page decodes as character by character");
  }
  return 0;
}
