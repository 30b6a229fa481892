// SPDX-License-Identifier: MIT
#include "EscapedValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "TextConvert.h"
#include "Utf16Walk.h"

namespace cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// What the character with code c (below 256) becomes: its escape, or itself in UTF-8. A
// zero byte is a full stop, as the reader shows the zero bytes of a body; no text that can
// hold U+0000 reaches a table. The longest escape takes six bytes, so an entry with its
// length is one word: a single load a byte.
struct alignas(8) Escaped {
  char Text[7];
  std::uint8_t Length;
};
static_assert(sizeof(Escaped) == 8);

constexpr Escaped Hex(const char (&lead)[3], unsigned c) {
  if (lead[1] == 'x') return {{'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 0x0F]}, 4};
  return {{'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0x0F]}, 6};
}

constexpr std::array<Escaped, 256> MakeTable(Escaping escaping) {
  std::array<Escaped, 256> table{};
  const bool json = escaping == Escaping::Json;
  for (unsigned c = 0; c < 256; ++c) {
    if (c < 0x80)
      table[c] = {{static_cast<char>(c)}, 1};
    else
      table[c] = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
    if (c < 0x20 || c == 0x7F) table[c] = json ? Hex("\\u", c) : Hex("\\x", c);
    if (c >= 0x80 && c < 0xA0) table[c] = Hex("\\u", c);
  }
  if (json) {
    table['"'] = {{'\\', '"'}, 2};
    table['\\'] = {{'\\', '\\'}, 2};
    table['\n'] = {{'\\', 'n'}, 2};
    table['\t'] = {{'\\', 't'}, 2};
  }
  table[0] = {{'.'}, 1};
  return table;
}

constexpr std::array<Escaped, 256> kJsonTable = MakeTable(Escaping::Json);
constexpr std::array<Escaped, 256> kTerminalTable = MakeTable(Escaping::Terminal);

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;

std::uint64_t HasZeroByte(std::uint64_t v) { return (v - kEachByte) & ~v & (kEachByte << 7); }

// True when none of the eight bytes at p needs an escape: printable ASCII, and for JSON
// neither '"' nor '\\'.
template <Escaping E>
bool IsPlainWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  std::uint64_t special = (word & (kEachByte << 7)) | HasZeroByte(word & ~(kEachByte * 0x1F)) |
                          HasZeroByte(word ^ (kEachByte * 0x7F));
  if constexpr (E == Escaping::Json) special |= HasZeroByte(word ^ (kEachByte * '"')) | HasZeroByte(word ^ (kEachByte * '\\'));
  return special == 0;
}

template <Escaping E>
constexpr bool IsPlain(unsigned c) {
  return c >= 0x20 && c < 0x7F && (E != Escaping::Json || (c != '"' && c != '\\'));
}

template <Escaping E>
std::uint64_t TableEntry(unsigned c) {
  std::uint64_t entry;
  std::memcpy(&entry, &(E == Escaping::Json ? kJsonTable : kTerminalTable)[c], sizeof entry);
  return entry;
}

// The length byte lands past the text, where the next one or the record's end overwrites it.
char* PutEntry(std::uint64_t entry, char* p) {
  std::memcpy(p, &entry, sizeof entry);
  return p + (std::endian::native == std::endian::little ? entry >> 56 : entry & 0xFF);
}

template <Escaping E>
char* PutTableEntry(unsigned c, char* p) {
  return PutEntry(TableEntry<E>(c), p);
}

// Four bytes' entries are loaded before any is stored: a store through char* may change the
// bytes, so a load after it could not start until it is done.
template <Escaping E>
char* PutFourTableEntries(const std::uint8_t* s, char* p) {
  const std::uint64_t e0 = TableEntry<E>(s[0]), e1 = TableEntry<E>(s[1]), e2 = TableEntry<E>(s[2]),
                      e3 = TableEntry<E>(s[3]);
  return PutEntry(e3, PutEntry(e2, PutEntry(e1, PutEntry(e0, p))));
}

// One character that a decoder found, never U+0000.
template <Escaping E>
char* PutCharacter(char32_t c, char* p) {
  if (c < 0x100) return PutTableEntry<E>(static_cast<unsigned>(c), p);
  // U+2028 and U+2029 end a line for some readers of JSON lines.
  if (E == Escaping::Json && (c == 0x2028 || c == 0x2029)) {
    std::memcpy(p, c == 0x2028 ? "\\u2028" : "\\u2029", 6);
    return p + 6;
  }
  return tagread::PutUtf8(p, c);
}

// Eight plain bytes a step while they last; step takes the bytes from i on, up to at least
// stop, and returns where it stopped.
template <Escaping E, typename Step>
char* PutInWords(std::span<const std::uint8_t> bytes, char* p, Step step) {
  const std::uint8_t* s = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8 && IsPlainWord<E>(s + i)) {
      std::memcpy(p, s + i, 8);
      p += 8;
      i += 8;
      continue;
    }
    i = step(i, std::min(n, i + 8), p);
  }
  return p;
}

// Eight plain bytes a step while they last; the others one table step each with no branch,
// as binary bodies mix plain bytes and escapes at random. Two words running that are not
// plain start a stretch of 32 bytes taken by the table without a look, as such a body does.
template <Escaping E>
char* PutLatin1(std::span<const std::uint8_t> bytes, char* p) {
  const std::uint8_t* s = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  bool binary = false;
  while (n - i >= 8) {
    if (IsPlainWord<E>(s + i)) {
      std::memcpy(p, s + i, 8);
      p += 8;
      i += 8;
      binary = false;
      continue;
    }
    const std::size_t stop = i + (binary && n - i >= 32 ? 32 : 8);
    for (; i < stop; i += 4) p = PutFourTableEntries<E>(s + i, p);
    binary = true;
  }
  for (; i < n; ++i) p = PutTableEntry<E>(s[i], p);
  return p;
}

// Checks the UTF-8 as it escapes it: each maximal ill-formed part becomes one U+FFFD.
template <Escaping E>
char* PutUtf8Text(std::span<const std::uint8_t> bytes, char* p) {
  return PutInWords<E>(bytes, p, [bytes](std::size_t i, std::size_t stop, char*& out) {
    while (i < stop) {
      if (bytes[i] < 0x80) {
        out = PutTableEntry<E>(bytes[i++], out);
        continue;
      }
      const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(bytes.subspan(i));
      if (!sequence.Valid) {
        out = tagread::PutUtf8(out, tagread::kReplacement);
      } else if (sequence.Character < 0xA0 || (E == Escaping::Json && (sequence.Character | 1) == 0x2029)) {
        out = PutCharacter<E>(sequence.Character, out);
      } else {
        std::memcpy(out, bytes.data() + i, sequence.Length);
        out += sequence.Length;
      }
      i += sequence.Length;
    }
    return i;
  });
}

template <Escaping E>
std::size_t PutUtf16String(std::span<const std::uint8_t> bytes, char*& p) {
  return tagread::WalkUtf16String(bytes, [&p](char32_t c) { p = PutCharacter<E>(c, p); },
                                  [&p](auto littleEndian) {
                                    // Plain ASCII units, most UTF-16 text, four at a time.
                                    constexpr auto plain = [](std::uint8_t c) { return IsPlain<E>(c); };
                                    return tagread::PlainUnitRun<decltype(littleEndian)::value, decltype(plain)>{p, plain};
                                  });
}

template <Escaping E>
char* PutValue(tagread::ValueForm form, std::span<const std::uint8_t> bytes, char* p) {
  switch (form) {
    case tagread::ValueForm::Empty: return p;
    case tagread::ValueForm::Latin1: return PutLatin1<E>(bytes, p);
    case tagread::ValueForm::Utf8: return PutUtf8Text<E>(bytes, p);
    case tagread::ValueForm::Utf16: PutUtf16String<E>(bytes, p); return p;
    case tagread::ValueForm::Utf16Pair: {
      const std::size_t consumed = PutUtf16String<E>(bytes, p);
      *p++ = '.';
      PutUtf16String<E>(bytes.subspan(std::min(bytes.size(), consumed + 2)), p);
      return p;
    }
  }
  return p;
}

template <Escaping E>
bool IsPlainText(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  if (n < 8) return std::all_of(s, s + n, [](std::uint8_t c) { return IsPlain<E>(c); });
  for (std::size_t i = 0; n - i > 8; i += 8)
    if (!IsPlainWord<E>(s + i)) return false;
  // The last eight, which may overlap the words before.
  return IsPlainWord<E>(s + n - 8);
}

}  // namespace

bool IsPlainText(std::string_view text, Escaping escaping) {
  return escaping == Escaping::Json ? IsPlainText<Escaping::Json>(text) : IsPlainText<Escaping::Terminal>(text);
}

char* PutEscapedValue(tagread::ValueForm form, std::span<const std::uint8_t> bytes, Escaping escaping, char* p) {
  return escaping == Escaping::Json ? PutValue<Escaping::Json>(form, bytes, p) : PutValue<Escaping::Terminal>(form, bytes, p);
}

}  // namespace cli
