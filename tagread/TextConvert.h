// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tagread {

// Byte for byte: each byte becomes the character with that code (ISO-8859-1).
std::string DecodeLatin1(std::span<const std::uint8_t> bytes);

// Decodes one UTF-16 string of at most bytes.size() bytes: FF FE or FE FF chooses the byte
// order and is dropped, no mark means big-endian; the text ends before a zero unit or a unit
// that does not lie wholly inside. Unpaired surrogates become U+FFFD. Returns the bytes
// consumed: 2 for a mark, 2 for every decoded unit, the terminator not counted.
int DecodeUtf16(std::span<const std::uint8_t> bytes, std::string& out);

// As DecodeUtf16, appending to out instead of replacing it.
int AppendUtf16(std::span<const std::uint8_t> bytes, std::string& out);

// One UTF-8 sequence: Length bytes, which are one well-formed character (Unicode Table 3-7),
// Character, when Valid; otherwise the maximal subpart of an ill-formed one, at least a byte.
struct Utf8Sequence {
  std::size_t Length;
  bool Valid;
  char32_t Character;
};

// The sequence that starts bytes, which are not empty. Every UTF-8 rule of the program is
// this one.
Utf8Sequence FirstUtf8Sequence(std::span<const std::uint8_t> bytes);

// Writes c, a Unicode scalar value, as UTF-8 at p (room for four bytes) and returns the end.
char* PutUtf8(char* p, char32_t c);

// Appends c, a Unicode scalar value, as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// True when bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::span<const std::uint8_t> bytes);

// Validates UTF-8; every maximal invalid subpart becomes one U+FFFD.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);

// The characters of UTF-8 text, each maximal invalid subpart one U+FFFD.
std::u32string Utf8Characters(std::string_view utf8);

// The longest prefix of valid UTF-8 text that fits in maxBytes, cut at a character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace tagread
