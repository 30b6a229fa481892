// SPDX-License-Identifier: MIT
#include "CodePage.h"

#include <strings.h>

#include <algorithm>
#include <optional>

#include "CodePageTables.h"
#include "TextConvert.h"
#include "Utf16Walk.h"

namespace tagread {
namespace {

bool IsAscii(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// The character of GB18030's four-byte form at bytes, whose first two bytes begin it; 0 for
// none.
char32_t FourByteCharacter(const CodePageTable& table, std::span<const std::uint8_t, 4> bytes) {
  if (bytes[2] < 0x81 || bytes[2] > 0xFE || bytes[3] < 0x30 || bytes[3] > 0x39) return 0;
  const std::uint32_t index = FourByteIndex(bytes[0], bytes[1], bytes[2], bytes[3]);
  const auto range = std::upper_bound(table.FourByte.begin(), table.FourByte.end(), index,
                                      [](std::uint32_t i, const FourByteRange& r) { return i < r.FirstIndex; });
  if (range == table.FourByte.begin()) return 0;
  const FourByteRange& holding = *(range - 1);
  return index - holding.FirstIndex < holding.Count ? holding.FirstCharacter + (index - holding.FirstIndex) : 0;
}

// A character and the bytes it takes.
struct Taken {
  char32_t Character;
  std::size_t Length;
};

// The character that the bytes from at join into, a letter and its marks; nothing when they
// join none. The longest wins, as the converter joins while it can.
std::optional<Taken> Joined(const CodePageTable& table, std::span<const std::uint8_t> bytes, std::size_t at) {
  for (std::size_t length = std::min<std::size_t>(3, bytes.size() - at); length >= 2; --length) {
    const std::uint32_t key = ComposedKey(bytes.subspan(at, length));
    const auto found = std::lower_bound(table.Composed.begin(), table.Composed.end(), key,
                                        [](const ComposedSequence& c, std::uint32_t k) { return c.Key < k; });
    if (found != table.Composed.end() && found->Key == key) return Taken{found->Character, length};
  }
  return std::nullopt;
}

// Each character of bytes in a page other than UTF-8, as its converter reads them: a
// sequence that the page cannot decode, or that the end cuts short, is one U+FFFD, and
// reading goes on at its next byte.
template <typename Put>
void ForEachCharacter(std::span<const std::uint8_t> bytes, const CodePageTable& table, Put put) {
  const ByteNode& first = table.Nodes[0];
  if (table.Nodes.size() == 1 && table.Composed.empty()) {
    for (const std::uint8_t b : bytes) put(first[b] == kNoCharacter ? kReplacement : static_cast<char32_t>(first[b]));
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    CodePageTableEntry entry = first[bytes[at]];
    while (IsNextNodeEntry(entry) && at + length < bytes.size())
      entry = table.Nodes[entry - kFirstNextNode][bytes[at + length++]];
    if (IsCharacterEntry(entry)) {
      Taken taken{static_cast<char32_t>(entry), length};
      if (!table.Composed.empty()) taken = Joined(table, bytes, at).value_or(taken);
      put(taken.Character);
      at += taken.Length;
      continue;
    }
    if (entry == kFourByteForm && bytes.size() - at >= 4)
      if (const char32_t c = FourByteCharacter(table, bytes.subspan(at).first<4>()); c != 0) {
        put(c);
        at += 4;
        continue;
      }
    put(kReplacement);
    ++at;
  }
}

}  // namespace

std::optional<CodePage> CodePage::Find(std::string_view name) {
  for (std::size_t i = 0; i < kCodePageNames.size(); ++i) {
    const std::string_view offered = kCodePageNames[i];
    if (name.size() == offered.size() && strncasecmp(name.data(), offered.data(), name.size()) == 0)
      return CodePage(static_cast<std::uint8_t>(i));
  }
  return std::nullopt;
}

std::string DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page) {
  std::string text;
  DecodeCodePage(bytes, page, text);
  return text;
}

void DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page, std::string& text) {
  // Every offered page keeps ASCII as it is, and most texts are nothing else.
  if (page.IsLatin1()) {
    text = DecodeLatin1(bytes);
  } else if (page.IsUtf8()) {
    text = DecodeUtf8(bytes);
  } else if (IsAscii(bytes)) {
    text.assign(bytes.begin(), bytes.end());
  } else {
    // A byte gives at most three bytes of UTF-8: a four-byte sequence gives four.
    text.resize(3 * bytes.size());
    char* end = text.data();
    ForEachCharacter(bytes, kCodePageTables[page.Position()], [&end](char32_t c) { end = PutUtf8(end, c); });
    text.resize(static_cast<std::size_t>(end - text.data()));
  }
}

void DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page, std::u32string& characters) {
  characters.clear();
  // No page makes more than one character of a byte: the room is made once, not doubled.
  characters.reserve(bytes.size());
  if (page.IsUtf8()) {
    for (std::size_t at = 0; at < bytes.size();) {
      const Utf8Sequence sequence = FirstUtf8Sequence(bytes.subspan(at));
      characters.push_back(sequence.Valid ? sequence.Character : kReplacement);
      at += sequence.Length;
    }
    return;
  }
  if (page.IsLatin1() || IsAscii(bytes)) {
    characters.assign(bytes.begin(), bytes.end());
    return;
  }
  ForEachCharacter(bytes, kCodePageTables[page.Position()], [&characters](char32_t c) { characters.push_back(c); });
}

}  // namespace tagread
