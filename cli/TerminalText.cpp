#include "TerminalText.h"

#include <cstdint>

namespace cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, std::string_view prefix, std::uint8_t value) {
  out.append(prefix);
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0x0F]);
}

// Length of the valid UTF-8 sequence at text[at], or 0 when the bytes there are not one.
std::size_t ValidSequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < secondLow || byte(at + 1) > secondHigh) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

char32_t DecodeSequence(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(text[i])); };
  if (length == 1) return byte(at);
  char32_t c = byte(at) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  return c;
}

struct Range {
  char32_t First, Last;
};

// The East Asian Wide and Fullwidth blocks that occur in tag text, kept short on purpose.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
  for (const Range& range : ranges)
    if (c >= range.First && c <= range.Last) return true;
  return false;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = ValidSequenceLength(text, at);
    if (length == 0) {
      AppendHexEscape(out, "\\x", static_cast<std::uint8_t>(text[at]));
      ++at;
      continue;
    }
    const char32_t c = DecodeSequence(text, at, length);
    if (c < 0x20 || c == 0x7F)
      AppendHexEscape(out, "\\x", static_cast<std::uint8_t>(c));
    else if (c >= 0x80 && c <= 0x9F)
      AppendHexEscape(out, "\\u00", static_cast<std::uint8_t>(c));
    else
      out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = ValidSequenceLength(text, at);
    if (length == 0) {
      // Not reached for escaped text; a stray byte still takes a column.
      ++width;
      ++at;
      continue;
    }
    const char32_t c = DecodeSequence(text, at, length);
    if (InRanges(kWide, c))
      width += 2;
    else if (!InRanges(kZeroWidth, c))
      width += 1;
    at += length;
  }
  return width;
}

}  // namespace cli
