// SPDX-License-Identifier: MIT
#include "EncodedText.h"

#include <cstring>

#include "TextConvert.h"

namespace taglayout {
namespace {

// Encodings 1 and 2 count in two-byte units, ended by two zero bytes.
bool IsWideEncoding(std::uint8_t encoding) { return encoding == 1 || encoding == 2; }

// Accepts the mark in either byte order; fewer than two bytes hold none.
bool HasMark(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// Why the units are not valid UTF-16; empty when they are.
std::string Utf16Fault(std::span<const std::uint8_t> bytes, bool littleEndian) {
  // With odd lengths turned away here, the loop can read bytes[i + 1] without a further check.
  if (bytes.size() % 2 != 0) return "UTF-16 text of an odd number of bytes";
  bool expectLow = false;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned unit = littleEndian ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // expectLow says whether the unit before was a high surrogate. One comparison thus catches
    // both a low without a high and a high without a low. D83D DE00 passes: the first unit sets
    // expectLow, the second is low and clears it.
    if (expectLow != low) return "UTF-16 text with an unpaired surrogate";
    expectLow = high;
  }
  // A high surrogate as the last unit has nothing after it to fail the comparison in the loop.
  return expectLow ? "UTF-16 text with an unpaired surrogate" : "";
}

}  // namespace

std::string EncodingLabel(std::uint8_t encoding) {
  switch (encoding) {
    case 0: return "0 ISO-8859-1";
    case 1: return "1 UTF-16";
    case 2: return "2 UTF-16BE";
    case 3: return "3 UTF-8";
  }
  return std::to_string(encoding) + " unknown";
}

TextExtent FindTerminator(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding) {
  if (IsWideEncoding(encoding)) {
    // Steps by whole units from the start of the text, so zeros that straddle two units do not end
    // it: 41 00 00 01 holds two adjacent zero bytes but no terminator.
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0) return {i, i + 2, true};
  } else if (from < bytes.size()) {
    if (const void* zero = std::memchr(bytes.data() + from, 0, bytes.size() - from)) {
      const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data());
      return {at, at + 1, true};
    }
  }
  return {bytes.size(), bytes.size(), false};
}

std::string DecodeText(std::span<const std::uint8_t> bytes, std::uint8_t encoding, tagread::CodePage page) {
  std::string text;
  switch (encoding) {
    case 0:
      return tagread::DecodeCodePage(bytes, page);
    case 1:
    case 2:
      tagread::DecodeUtf16(bytes, text);
      return text;
    case 3:
      return tagread::DecodeUtf8(bytes);
  }
  // Reached by encoding bytes above 3; page plays no part for them.
  return tagread::DecodeLatin1(bytes);
}

std::string UndecodableFault(std::string_view text, tagread::CodePage page) {
  // No offered page holds U+FFFD itself, so each one in the text stands for bytes it could not decode.
  if (page.IsLatin1() || text.find("\xEF\xBF\xBD") == std::string_view::npos) return "";
  return "bytes that " + std::string(page.Name()) + " cannot decode, shown as U+FFFD";
}

std::string TextFault(std::span<const std::uint8_t> bytes, std::uint8_t encoding) {
  switch (encoding) {
    case 1:
      // Empty text needs no mark, so it must be let through before the mark is asked for.
      if (bytes.empty()) return "";
      if (!HasMark(bytes)) return "UTF-16 text without a byte-order mark";
      // The mark is left out of the check, and its first byte gives the byte order. A mark with
      // nothing after it is valid, empty text.
      return Utf16Fault(bytes.subspan(2), bytes[0] == 0xFF);
    case 2:
      return Utf16Fault(bytes, false);
    case 3:
      return tagread::IsValidUtf8(bytes) ? "" : "invalid UTF-8 text";
  }
  return "";
}

}  // namespace taglayout
