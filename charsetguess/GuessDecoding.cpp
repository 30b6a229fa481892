// SPDX-License-Identifier: MIT
#include "GuessDecoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "TextConvert.h"

namespace charsetguess {
namespace {

constexpr std::array<std::string_view, 6> kMultiBytePages = {"UTF-8", "CP932", "EUC-JP", "GB18030", "Big5", "CP949"};

using ByteTable = std::array<char32_t, 0x80>;  // for the bytes 0x80 to 0xFF

std::u32string Characters(std::string_view utf8) {
  std::u32string characters;
  characters.reserve(utf8.size());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(bytes.subspan(at));
    characters.push_back(sequence.Valid ? sequence.Character : U'\uFFFD');
    at += sequence.Length;
  }
  return characters;
}

// Each byte decoded alone; what is not one character of the page, U+FFFD.
ByteTable ReadTable(tagread::CodePage page) {
  ByteTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint8_t byte = static_cast<std::uint8_t>(0x80 + i);
    const std::u32string decoded = Characters(tagread::DecodeCodePage(std::span(&byte, 1), page));
    table[i] = decoded.size() == 1 ? decoded[0] : U'\uFFFD';
  }
  return table;
}

class SingleByteTables {
 public:
  SingleByteTables() {
    for (std::size_t i = 0; i < tagread::kCodePageNames.size(); ++i) {
      const std::string_view name = tagread::kCodePageNames[i];
      if (std::find(kMultiBytePages.begin(), kMultiBytePages.end(), name) == kMultiBytePages.end())
        Tables[i] = ReadTable(*tagread::CodePage::Find(name));
    }
  }
  const std::optional<ByteTable>& For(tagread::CodePage page) const { return Tables[page.Position()]; }

 private:
  std::array<std::optional<ByteTable>, tagread::kCodePageNames.size()> Tables;
};

}  // namespace

std::u32string DecodeForGuess(std::span<const std::uint8_t> bytes, tagread::CodePage page) {
  static const SingleByteTables tables;
  const std::optional<ByteTable>& table = tables.For(page);
  if (!table) return Characters(tagread::DecodeCodePage(bytes, page));
  std::u32string characters(bytes.size(), U'\0');
  std::transform(bytes.begin(), bytes.end(), characters.begin(),
                 [&](std::uint8_t b) { return b < 0x80 ? char32_t{b} : (*table)[b - 0x80]; });
  return characters;
}

}  // namespace charsetguess
