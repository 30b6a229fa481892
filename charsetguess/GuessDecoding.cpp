// SPDX-License-Identifier: MIT
#include "GuessDecoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "MultiBytePageNames.h"
#include "CodePageTables.h"
#include "TextConvert.h"

namespace charsetguess {
namespace {

using ByteTable = std::array<char32_t, 0x80>;  // for the bytes 0x80 to 0xFF

// The offered pages by position, found by name once: a guess goes through all of them for
// every file.
struct Offered {
  std::array<tagread::CodePage, tagread::kCodePageNames.size()> Pages;
  std::array<bool, tagread::kCodePageNames.size()> MultiByte{};
  // Kept apart from Pages so that ShapeOf compares pages, not names.
  tagread::CodePage Cp932 = Find("CP932"), EucJp = Find("EUC-JP"), Gb18030 = Find("GB18030"), Big5 = Find("Big5");

  Offered() {
    for (std::size_t i = 0; i < Pages.size(); ++i) {
      Pages[i] = Find(tagread::kCodePageNames[i]);
      MultiByte[i] = std::find(kMultiBytePageNames.begin(), kMultiBytePageNames.end(), Pages[i].Name()) != kMultiBytePageNames.end();
    }
  }
  // The result is dereferenced unchecked, so each name passed must be one that CodePage::Find
  // knows.
  static tagread::CodePage Find(std::string_view name) { return *tagread::CodePage::Find(name); }
};

const Offered& Pages() {
  // Built on first use, once even when several threads guess at the same time.
  static const Offered offered;
  return offered;
}

class SingleByteTables {
 public:
  SingleByteTables() {
    for (std::size_t i = 0; i < tagread::kCodePageNames.size(); ++i) {
      const std::string_view name = tagread::kCodePageNames[i];
      // A multi-byte page keeps an empty optional, which ReadAlike and DecodeForGuess take as the
      // sign that it cannot be read byte by byte.
      if (std::find(kMultiBytePageNames.begin(), kMultiBytePageNames.end(), name) != kMultiBytePageNames.end()) continue;
      // The decoder's own table, without the letters and marks that Windows-1258 and CP1255
      // join: a byte it cannot decode is U+FFFD.
      const tagread::ByteNode& bytes = tagread::kCodePageTables[i].Nodes[0];
      ByteTable& table = Tables[i].emplace();
      // Index 0 stands for byte 0x80, so byte 0xE9 is found at 0x69.
      for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = bytes[0x80 + b] == tagread::kNoCharacter ? U'\uFFFD' : static_cast<char32_t>(bytes[0x80 + b]);
    }
    // Compares every pair of single-byte pages once, so that ReadAlike needs only a bitwise AND.
    // Pairs with a multi-byte page keep an empty set, which does not mean that they agree: For
    // must be checked before Different is used.
    for (std::size_t a = 0; a < Tables.size(); ++a)
      for (std::size_t b = 0; b < Tables.size(); ++b)
        if (Tables[a] && Tables[b])
          for (std::size_t byte = 0; byte < 0x80; ++byte) Differ[a][b][byte] = (*Tables[a])[byte] != (*Tables[b])[byte];
  }
  const std::optional<ByteTable>& For(tagread::CodePage page) const { return Tables[page.Position()]; }
  // The bytes above 0x7F that two single-byte pages show as different characters.
  const HighByteSet& Different(tagread::CodePage a, tagread::CodePage b) const { return Differ[a.Position()][b.Position()]; }

 private:
  std::array<std::optional<ByteTable>, tagread::kCodePageNames.size()> Tables;
  std::array<std::array<HighByteSet, tagread::kCodePageNames.size()>, tagread::kCodePageNames.size()> Differ{};
};

bool In(std::uint8_t b, std::uint8_t first, std::uint8_t last) { return b >= first && b <= last; }

// The double-byte pages by the shape of their sequences, told apart once per text rather
// than once per byte.
enum class Shape : std::uint8_t { Cp932, EucJp, Gb18030, Big5, Cp949 };

// Cp949 is what remains when nothing else matches, so callers must have ruled out UTF-8 and the
// single-byte pages first, as LeastFaults does.
Shape ShapeOf(tagread::CodePage page) {
  const Offered& offered = Pages();
  if (page == offered.Cp932) return Shape::Cp932;
  if (page == offered.EucJp) return Shape::EucJp;
  if (page == offered.Gb18030) return Shape::Gb18030;
  if (page == offered.Big5) return Shape::Big5;
  return Shape::Cp949;
}

// The length of the sequence that starts bytes (not empty) in a page of that shape, as its
// lead and trail bytes allow it; 0 when it cannot be one, and the length of what is there
// when the end cuts it short.
std::size_t SequenceLength(Shape shape, std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return 1;
  // Gives -1 past the end, which no byte can equal.
  const auto at = [&](std::size_t i) -> int { return i < bytes.size() ? bytes[i] : -1; };
  // A byte missing at the end passes, so a sequence cut short is judged only by the bytes that are
  // there.
  const auto trail = [&](std::size_t i, auto allowed) {
    const int b = at(i);
    return b < 0 || allowed(static_cast<std::uint8_t>(b));
  };
  // The length is clamped to what is left: a lone lead byte at the end gives 1, and the caller
  // never steps past the text.
  const auto pair = [&](auto allowed) -> std::size_t {
    return trail(1, allowed) ? std::min<std::size_t>(2, bytes.size()) : 0;
  };
  if (shape == Shape::Cp932) {
    // Half-width katakana take a single byte, and the lead test below would reject them.
    if (In(lead, 0xA1, 0xDF)) return 1;
    if (!In(lead, 0x81, 0x9F) && !In(lead, 0xE0, 0xFC)) return 0;
    // For example 0x83 0x41 gives 2, while 0x83 0x20 gives 0 because 0x20 is no trail byte.
    return pair([](std::uint8_t b) { return In(b, 0x40, 0x7E) || In(b, 0x80, 0xFC); });
  }
  if (shape == Shape::EucJp) {
    // Here half-width katakana take two bytes, 0x8E and then the katakana byte.
    if (lead == 0x8E) return pair([](std::uint8_t b) { return In(b, 0xA1, 0xDF); });
    // 0x8F opens a three-byte sequence. With 0x8F 0xB0 at the end of the text, the missing third
    // byte passes and the length is 2.
    if (lead == 0x8F)
      return trail(1, [](std::uint8_t b) { return In(b, 0xA1, 0xFE); }) &&
                     trail(2, [](std::uint8_t b) { return In(b, 0xA1, 0xFE); })
                 ? std::min<std::size_t>(3, bytes.size())
                 : 0;
    if (!In(lead, 0xA1, 0xFE)) return 0;
    return pair([](std::uint8_t b) { return In(b, 0xA1, 0xFE); });
  }
  // The three shapes left share this lead range and differ only in their trail bytes.
  if (!In(lead, 0x81, 0xFE)) return 0;
  if (shape == Shape::Gb18030) {
    // A digit as second byte marks the four-byte form: 0x81 0x30 0x81 0x30 gives 4, but 0x81 0x30
    // 0x41 gives 0, as 0x41 cannot be a third byte.
    if (In(static_cast<std::uint8_t>(at(1)), 0x30, 0x39) && at(1) >= 0)
      return trail(2, [](std::uint8_t b) { return In(b, 0x81, 0xFE); }) &&
                     trail(3, [](std::uint8_t b) { return In(b, 0x30, 0x39); })
                 ? std::min<std::size_t>(4, bytes.size())
                 : 0;
    return pair([](std::uint8_t b) { return In(b, 0x40, 0x7E) || In(b, 0x80, 0xFE); });
  }
  if (shape == Shape::Big5) return pair([](std::uint8_t b) { return In(b, 0x40, 0x7E) || In(b, 0xA1, 0xFE); });
  return pair([](std::uint8_t b) { return In(b, 0x41, 0x5A) || In(b, 0x61, 0x7A) || In(b, 0x81, 0xFE); });  // CP949
}

const SingleByteTables& Tables() {
  static const SingleByteTables tables;
  return tables;
}

}  // namespace

bool ReadAlike(const HighByteSet& bytes, tagread::CodePage a, tagread::CodePage b) {
  // Comes first because a multi-byte page has no table, yet reads the same as itself.
  if (a == b) return true;
  if (!Tables().For(a) || !Tables().For(b)) return false;
  // With only 0xE9 present, ISO-8859-1 and CP1252 agree on é; add 0x93, a curly quote in CP1252
  // but not in ISO-8859-1, and they no longer do.
  return (bytes & Tables().Different(a, b)).none();
}

bool IsMultiBytePage(tagread::CodePage page) { return Pages().MultiByte[page.Position()]; }

tagread::CodePage OfferedPage(std::size_t position) { return Pages().Pages[position]; }

const std::array<tagread::CodePage, tagread::kCodePageNames.size()>& OfferedPages() { return Pages().Pages; }

const std::array<bool, tagread::kCodePageNames.size()>& MultiBytePages() { return Pages().MultiByte; }

// PageCosts multiplies this count into a lower bound and may rule a page out on it without
// decoding. Counting too few only costs time; counting too many could discard the right page.
std::size_t LeastFaults(std::span<const std::uint8_t> bytes, tagread::CodePage page) {
  if (!IsMultiBytePage(page)) return 0;
  std::size_t faults = 0;
  // UTF-8 is handled apart, since ShapeOf would take it for Cp949.
  if (page.IsUtf8()) {
    for (std::size_t at = 0; at < bytes.size();) {
      if (bytes[at] < 0x80) {
        ++at;
        continue;
      }
      const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(bytes.subspan(at));
      // An invalid sequence that reaches the end may merely be cut short, so it is left out to
      // keep the count a lower bound.
      if (!sequence.Valid && at + sequence.Length < bytes.size()) ++faults;
      at += sequence.Length;
    }
    return faults;
  }
  const Shape shape = ShapeOf(page);
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(shape, bytes.subspan(at));
    if (length == 0) ++faults;
    // After a fault only one byte is skipped, so the next is tried afresh. In CP932, 0x83 0x20
    // 0x83 0x41 has one fault at the first byte, then a space, then a valid pair.
    at += std::max<std::size_t>(length, 1);
  }
  return faults;
}

void DecodeForGuess(std::span<const std::uint8_t> bytes, tagread::CodePage page, std::u32string& characters) {
  const std::optional<ByteTable>& table = Tables().For(page);
  if (!table) {
    tagread::DecodeCodePage(bytes, page, characters);
    return;
  }
  // One byte gives one character here, so the size is known beforehand and the transform
  // overwrites whatever an earlier text left.
  characters.resize(bytes.size());
  std::transform(bytes.begin(), bytes.end(), characters.begin(),
                 [&](std::uint8_t b) { return b < 0x80 ? char32_t{b} : (*table)[b - 0x80]; });
}

}  // namespace charsetguess
