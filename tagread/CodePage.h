// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagread {

// The code pages offered for texts that a file stores byte for byte, in the order offered.
// The first, ISO-8859-1, is the default: each byte the character with that code. UTF-8 is
// offered for the encoders that write it where the tag declares nothing.
inline constexpr std::array<std::string_view, 24> kCodePageNames = {
    "ISO-8859-1", "UTF-8", "CP932",  "EUC-JP", "GB18030", "Big5",       "CP949",      "CP1250",     "CP1251",
    "CP1252",     "CP1253", "CP1254", "CP1257",  "KOI8-R",     "KOI8-U",     "ISO-8859-2", "ISO-8859-5",
    "ISO-8859-7", "ISO-8859-9", "TIS-620", "CP874", "CP1255", "CP1256", "Windows-1258"};

// One of the offered code pages; ISO-8859-1 unless found by name.
class CodePage {
 public:
  constexpr CodePage() = default;

  // The offered page of that name, its letters in any case; nothing for any other name.
  static std::optional<CodePage> Find(std::string_view name);

  std::string_view Name() const { return kCodePageNames[Index]; }
  bool IsLatin1() const { return Index == 0; }
  bool IsUtf8() const { return Index == 1; }
  std::size_t Position() const { return Index; }  // in kCodePageNames

  bool operator==(const CodePage&) const = default;

 private:
  explicit constexpr CodePage(std::uint8_t index) : Index(index) {}
  std::uint8_t Index = 0;
};

// The bytes decoded with page, always valid UTF-8. A sequence that the page cannot decode, or
// that the end cuts short, becomes U+FFFD and decoding goes on at its next byte: no valid
// character is lost, and a double-byte character cut by the end is one U+FFFD. Under UTF-8
// each maximal ill-formed part is one U+FFFD, as for the frames that declare UTF-8.
// The pages are read from tables that the system's converter gave when the program was
// built, character for character what it gives.
std::string DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page);

// The same, written into text, whose room is kept for the next text.
void DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page, std::string& text);

// The same text as characters, written into characters (its room kept for the next text).
void DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page, std::u32string& characters);

}  // namespace tagread
