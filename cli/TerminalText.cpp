// SPDX-License-Identifier: MIT
#include "TerminalText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "TextConvert.h"
#include "WideCharacters.h"

namespace cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // one column wide

void AppendHexEscape(std::string& out, std::string_view prefix, std::uint8_t value) {
  out.append(prefix);
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0x0F]);
}

// The sequence at text[at], which lies inside text.
tagread::Utf8Sequence SequenceAt(std::string_view text, std::size_t at) {
  return tagread::FirstUtf8Sequence({reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at});
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kTopBits = kEachByte << 7;
constexpr std::size_t kEscapeWidth = 4;    // \xNN
constexpr std::size_t kC1EscapeWidth = 6;  // \u00NN

bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F; }

bool IsPlainAsciiWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t below20 = (word - kEachByte * 0x20) & ~word & kTopBits;
  const std::uint64_t x = word ^ (kEachByte * 0x7F);
  const std::uint64_t isDel = (x - kEachByte) & ~x & kTopBits;
  return ((word & kTopBits) | below20 | isDel) == 0;
}

// The length of text's leading run of printable ASCII, which every escape leaves as it is
// and which is one column a byte: eight bytes a step.
std::size_t PlainAsciiPrefix(std::string_view text) {
  std::size_t i = 0;
  while (text.size() - i >= 8 && IsPlainAsciiWord(text.data() + i)) i += 8;
  while (i < text.size() && IsPlainAscii(text[i])) ++i;
  return i;
}

struct Range {
  char32_t First, Last;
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

std::size_t SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// True for the characters of East Asian Width W or F, emoji of presentation style among them.
bool IsWide(char32_t c) {
  const auto* after = std::upper_bound(std::begin(kWideCharacters), std::end(kWideCharacters), c,
                                       [](char32_t code, const CharacterRange& range) { return code < range.First; });
  return after != std::begin(kWideCharacters) && c <= (after - 1)->Last;
}

// Columns of one character that is not a control.
std::size_t CharacterWidth(char32_t c) {
  if (c >= 0x1100 && IsWide(c)) return 2;
  return InRanges(kZeroWidth, c) ? 0 : 1;
}

bool IsValidText(std::string_view text) {
  return tagread::IsValidUtf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// One valid character: a control as its escape, anything else as it is.
void AppendCharacter(std::string_view bytes, char32_t c, std::string& out) {
  if (c < 0x20 || c == 0x7F)
    AppendHexEscape(out, "\\x", static_cast<std::uint8_t>(c));
  else if (c >= 0x80 && c <= 0x9F)
    AppendHexEscape(out, "\\u00", static_cast<std::uint8_t>(c));
  else
    out.append(bytes);
}

// What a byte of well-formed UTF-8 becomes on a terminal: itself, or \xNN for C0 and DEL.
// Entries from 256 are the C1 characters U+0080..U+009F as \u00NN, written over their lead
// byte 0xC2. Columns give each byte's share of the escaped width: continuation bytes none.
struct EscapedByte {
  char Text[8];
  std::uint8_t Length;
  std::uint8_t Columns;
};

constexpr EscapedByte HexEscape(unsigned code, bool c1) {
  if (c1) return {{'\\', 'u', '0', '0', kHexDigits[code >> 4], kHexDigits[code & 0x0F]}, 6, 5};
  return {{'\\', 'x', kHexDigits[code >> 4], kHexDigits[code & 0x0F]}, 4, 4};
}

constexpr std::array<EscapedByte, 256 + 32> kTerminalEscapes = [] {
  std::array<EscapedByte, 256 + 32> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = {{static_cast<char>(c)}, 1, std::uint8_t(c >= 0x80 && c < 0xC0 ? 0 : 1)};
  for (unsigned c = 0; c < 0x20; ++c) table[c] = HexEscape(c, false);
  table[0x7F] = HexEscape(0x7F, false);
  // The C1 escape replaces a lead byte that counted one column: five more.
  for (unsigned c = 0x80; c < 0xA0; ++c) table[256 + c - 0x80] = HexEscape(c, true);
  return table;
}();

// From this lead on a character may be wide or of no width (U+0300 on), so it is decoded.
constexpr unsigned char kFirstMeasuredLead = 0xCC;

// Well-formed UTF-8 needs no decoding to be escaped, and only C0, DEL and C1 (C2 80 to C2
// 9F) are. Eight plain bytes go out in one step, the rest one table step a byte without a
// branch, as the Latin-1 of a binary body mixes them at random. Written into room for the
// worst case, four characters a byte, and one whole entry: EscapedValidRoom.
char* PutEscapedValid(std::string_view text, char* p) {
  const char* s = text.data();
  const std::size_t n = text.size();
  unsigned previous = 0;
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8 && IsPlainAsciiWord(s + i)) {
      std::memcpy(p, s + i, 8);
      p += 8;
      i += 8;
      previous = 0;
      continue;
    }
    for (const std::size_t stop = std::min(n, i + 8); i < stop; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      const unsigned c1 = unsigned{previous == 0xC2} & unsigned{c < 0xA0};
      const EscapedByte& escaped = kTerminalEscapes[c + 128 * c1];
      p -= c1;
      std::memcpy(p, escaped.Text, sizeof escaped.Text);
      p += escaped.Length;
      previous = c;
    }
  }
  return p;
}

void AppendEscapedValid(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + EscapedValidRoom(text.size()));
  out.resize(static_cast<std::size_t>(PutEscapedValid(text, out.data() + start) - out.data()));
}

// The columns of well-formed UTF-8 once escaped; the table's shares add up to them unless
// a character from U+0300 on needs its width looked up.
std::size_t ValidEscapedWidth(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t width = 0;
  unsigned previous = 0, measured = 0;
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8 && IsPlainAsciiWord(s + i)) {
      width += 8;
      i += 8;
      previous = 0;
      continue;
    }
    for (const std::size_t stop = std::min(n, i + 8); i < stop; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      const unsigned c1 = unsigned{previous == 0xC2} & unsigned{c < 0xA0};
      width += kTerminalEscapes[c + 128 * c1].Columns;
      measured |= unsigned{c >= kFirstMeasuredLead};
      previous = c;
    }
  }
  if (measured == 0) return width;
  width = 0;
  for (std::size_t at = 0; at < n;) {
    const tagread::Utf8Sequence sequence = SequenceAt(text, at);
    const auto lead = static_cast<unsigned char>(s[at]);
    width += lead < kFirstMeasuredLead ? kTerminalEscapes[lead].Columns + (sequence.Character >= 0x80 && sequence.Character < 0xA0 ? 5 : 0)
                                       : CharacterWidth(sequence.Character);
    at += sequence.Length;
  }
  return width;
}

}  // namespace

void AppendEscapedValidControls(std::string_view valid, std::string& out) { AppendEscapedValid(valid, out); }

char* PutEscapedValidControls(std::string_view valid, char* p) { return PutEscapedValid(valid, p); }

std::size_t ValidEscapedWidthOf(std::string_view valid) { return ValidEscapedWidth(valid); }

void AppendEscapedControls(std::string_view text, std::string& out) {
  if (IsValidText(text)) return AppendEscapedValid(text, out);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t plain = PlainAsciiPrefix(text.substr(at));
    out.append(text.substr(at, plain));
    at += plain;
    if (at == text.size()) return;
    const tagread::Utf8Sequence sequence = SequenceAt(text, at);
    if (!sequence.Valid) {
      AppendHexEscape(out, "\\x", static_cast<std::uint8_t>(text[at]));
      ++at;
      continue;
    }
    AppendCharacter(text.substr(at, sequence.Length), sequence.Character, out);
    at += sequence.Length;
  }
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedControls(text, out);
  return out;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t plain = PlainAsciiPrefix(text.substr(at));
    width += plain;
    at += plain;
    if (at == text.size()) break;
    const tagread::Utf8Sequence sequence = SequenceAt(text, at);
    if (!sequence.Valid) {
      // Not reached for escaped text; a stray byte still takes a column.
      ++width;
      ++at;
      continue;
    }
    width += CharacterWidth(sequence.Character);
    at += sequence.Length;
  }
  return width;
}

std::size_t EscapedWidth(std::string_view text) {
  if (IsValidText(text)) return ValidEscapedWidth(text);
  std::size_t width = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t plain = PlainAsciiPrefix(text.substr(at));
    width += plain;
    at += plain;
    if (at == text.size()) break;
    const tagread::Utf8Sequence sequence = SequenceAt(text, at);
    const char32_t c = sequence.Character;
    if (!sequence.Valid || c < 0x20 || c == 0x7F) {
      width += kEscapeWidth;
      at += sequence.Valid ? sequence.Length : 1;
      continue;
    }
    width += c >= 0x80 && c <= 0x9F ? kC1EscapeWidth : CharacterWidth(c);
    at += sequence.Length;
  }
  return width;
}

std::size_t KeptBeforeCut(std::string_view line, std::size_t width) {
  const std::size_t room = width == 0 ? 0 : width - 1;
  std::size_t used = 0, at = 0, kept = kLineFits;
  while (at < line.size()) {
    // Plain ASCII, a column a byte, up to the first byte past width.
    const std::size_t plain = PlainAsciiPrefix(line.substr(at, width + 1 - used));
    if (plain > 0) {
      if (kept == kLineFits && used + plain > room) kept = at + (room > used ? room - used : 0);
      used += plain;
      at += plain;
      if (used > width) return kept;
      continue;
    }
    const std::size_t length = SequenceLength(line[at]);
    const std::size_t columns = DisplayWidth(line.substr(at, length));
    if (kept == kLineFits && used + columns > room) kept = at;
    used += columns;
    if (used > width) return kept;
    at += length;
  }
  return kLineFits;
}

void CutLine(std::string& out, std::size_t start, std::size_t width) {
  if (width == kWholeLines) return;
  const std::size_t kept = KeptBeforeCut(std::string_view(out.data() + start, out.size() - start - 1), width);
  if (kept == kLineFits) return;
  out.resize(start + kept);
  out += kEllipsis;
  out += '\n';
}

}  // namespace cli
