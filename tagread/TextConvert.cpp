// SPDX-License-Identifier: MIT
#include "TextConvert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "Utf16Walk.h"

namespace tagread {
namespace {

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes bytes as Latin-1 text in UTF-8 at p and returns the end: at most two bytes each.
// No branch per byte, since binary bodies mix both kinds at random: each writes two bytes,
// and the next one's first byte covers the second when it needed none. The last byte writes
// only its own, so nothing lands past the end.
char* PutLatin1(std::span<const std::uint8_t> bytes, char* p) {
  if (bytes.empty()) return p;
  for (const std::uint8_t b : bytes.first(bytes.size() - 1)) {
    const unsigned wide = b >> 7u;
    p[0] = static_cast<char>(b + wide * ((0xC0u | (b >> 6u)) - b));  // a product, not a branch
    p[1] = static_cast<char>(0x80u | (b & 0x3Fu));
    p += 1 + wide;
  }
  return PutUtf8(p, bytes.back());
}

}  // namespace

char* PutUtf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

std::string DecodeLatin1(std::span<const std::uint8_t> bytes) {
  // A window's text, the usual case, is written once on the stack and copied once.
  std::array<char, 2 * 1024> room;
  if (2 * bytes.size() <= room.size()) return std::string(room.data(), PutLatin1(bytes, room.data()));
  const auto high = static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; }));
  std::string out(bytes.size() + high, '\0');
  PutLatin1(bytes, out.data());
  return out;
}

namespace {

// As WalkUtf16String, writing the text as UTF-8 at p, ASCII runs four units at a time.
std::size_t PutUtf16(std::span<const std::uint8_t> bytes, char*& p) {
  return WalkUtf16String(bytes, [&p](char32_t c) { p = PutUtf8(p, c); },
                         [&p](auto littleEndian) {
                           constexpr auto ascii = [](std::uint8_t c) { return c != 0 && c < 0x80; };
                           return PlainUnitRun<decltype(littleEndian)::value, decltype(ascii)>{p, ascii};
                         });
}

}  // namespace

int AppendUtf16(std::span<const std::uint8_t> bytes, std::string& out) {
  // One pass into room on the stack, then one append: a window's text always fits, as a
  // unit gives at most three bytes.
  std::array<char, 3 * 1024 + 4> room;
  if (bytes.size() / 2 * 3 + 3 <= room.size()) {
    char* p = room.data();
    const std::size_t consumed = PutUtf16(bytes, p);
    out.append(room.data(), p);
    return static_cast<int>(consumed);
  }
  std::size_t length = 0;
  WalkUtf16String(bytes, [&length](char32_t c) { length += Utf8Length(c); }, [](auto) { return NoAsciiRun{}; });
  const std::size_t start = out.size();
  out.resize(start + length);
  char* p = out.data() + start;
  return static_cast<int>(PutUtf16(bytes, p));
}

int DecodeUtf16(std::span<const std::uint8_t> bytes, std::string& out) {
  out.clear();
  return AppendUtf16(bytes, out);
}

namespace {

// The one UTF-8 rule (Unicode Table 3-7), as a state machine whose states are bit offsets:
// row b holds, at offset s, the state that byte b leads to from state s. A byte then costs a
// load and a shift, with no branch that random binary text would make the processor guess
// wrong.
enum Utf8State : unsigned {
  kAccept = 0,
  kReject = 6,
  kOneMore = 12,
  kTwoMore = 18,
  kThreeMore = 24,
  kAfterE0 = 30,  // the second byte of E0 must be A0..BF, of ED 80..9F,
  kAfterED = 36,  // of F0 90..BF and of F4 80..8F
  kAfterF0 = 42,
  kAfterF4 = 48,
};

constexpr unsigned NextUtf8State(unsigned state, unsigned b) {
  const bool continuation = b >= 0x80 && b <= 0xBF;
  switch (state) {
    case kAccept:
      if (b < 0x80) return kAccept;
      if (b >= 0xC2 && b <= 0xDF) return kOneMore;
      if (b == 0xE0) return kAfterE0;
      if (b == 0xED) return kAfterED;
      if (b >= 0xE1 && b <= 0xEF) return kTwoMore;
      if (b == 0xF0) return kAfterF0;
      if (b == 0xF4) return kAfterF4;
      if (b >= 0xF1 && b <= 0xF3) return kThreeMore;
      return kReject;
    case kOneMore: return continuation ? kAccept : kReject;
    case kTwoMore: return continuation ? kOneMore : kReject;
    case kThreeMore: return continuation ? kTwoMore : kReject;
    case kAfterE0: return b >= 0xA0 && b <= 0xBF ? kOneMore : kReject;
    case kAfterED: return b >= 0x80 && b <= 0x9F ? kOneMore : kReject;
    case kAfterF0: return b >= 0x90 && b <= 0xBF ? kTwoMore : kReject;
    case kAfterF4: return b >= 0x80 && b <= 0x8F ? kTwoMore : kReject;
    default: return kReject;
  }
}

constexpr std::array<std::uint64_t, 256> kUtf8Rows = [] {
  std::array<std::uint64_t, 256> rows{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned state = kAccept; state <= kAfterF4; state += 6)
      rows[b] |= std::uint64_t{NextUtf8State(state, b)} << state;
  return rows;
}();

unsigned NextState(unsigned state, std::uint8_t b) { return static_cast<unsigned>(kUtf8Rows[b] >> state) & 63; }

}  // namespace

Utf8Sequence FirstUtf8Sequence(std::span<const std::uint8_t> bytes) {
  unsigned state = kAccept;
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state = NextState(state, bytes[i]);
    if (state == kReject) return {std::max<std::size_t>(i, 1), false, 0};
    c = (c << 6) | (i == 0 ? bytes[i] : bytes[i] & 0x3F);
    if (state == kAccept) {
      // The lead's length bits fall away: n bytes carry 5n + 1 bits of the character.
      if (i > 0) c &= (char32_t{1} << (5 * (i + 1) + 1)) - 1;
      return {i + 1, true, c};
    }
  }
  return {bytes.size(), false, 0};
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, c));
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes, the first in the lowest bits, each byte's flags below in its bit 7.
std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Bit k of each byte moved to its bit 7.
std::uint64_t BitOfEach(std::uint64_t word, int k) { return (word << (7 - k)) & kHighBits; }

}  // namespace

bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
  unsigned state = kAccept;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Eight bytes with no lead of three or four, the usual case (ASCII, and Latin-1 shown
    // as UTF-8), are checked at once: each two-byte lead is followed by a continuation and
    // each continuation follows a lead, which the state carries from the word before.
    if ((state == kAccept || state == kOneMore) && bytes.size() - i >= 8) {
      const std::uint64_t word = LoadWord(bytes.data() + i);
      const std::uint64_t b7 = word & kHighBits, b6 = BitOfEach(word, 6), b5 = BitOfEach(word, 5);
      if ((b7 & b6 & b5) == 0) {
        const std::uint64_t lead = b7 & b6, continuation = b7 & ~b6;
        const std::uint64_t lowBits = BitOfEach(word, 4) | BitOfEach(word, 3) | BitOfEach(word, 2) | BitOfEach(word, 1);
        const std::uint64_t overlong = lead & ~lowBits;  // C0 and C1
        const std::uint64_t expected = (lead << 8) | (state == kOneMore ? 0x80u : 0u);
        if (overlong != 0 || continuation != expected) return false;
        state = (lead >> 63) != 0 ? kOneMore : kAccept;
        i += 8;
        continue;
      }
    }
    for (const std::size_t stop = std::min(bytes.size(), i + 8); i < stop; ++i) state = NextState(state, bytes[i]);
    if (state == kReject) return false;
  }
  return state == kAccept;
}

std::u32string Utf8Characters(std::string_view utf8) {
  std::u32string characters;
  characters.reserve(utf8.size());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Sequence sequence = FirstUtf8Sequence(bytes.subspan(at));
    characters.push_back(sequence.Valid ? sequence.Character : kReplacement);
    at += sequence.Length;
  }
  return characters;
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  // Valid text, the usual case, is taken whole with one allocation.
  if (IsValidUtf8(bytes)) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Sequence sequence = FirstUtf8Sequence(bytes.subspan(i));
    if (sequence.Valid)
      out.append(reinterpret_cast<const char*>(bytes.data() + i), sequence.Length);
    else
      AppendUtf8(out, kReplacement);
    i += sequence.Length;
  }
  return out;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace tagread
