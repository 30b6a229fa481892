#include "TextConvert.h"

#include <algorithm>
#include <array>

namespace tagread {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes c as UTF-8 at p and returns the end.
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

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, c));
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The range that the second byte of a sequence may take, by lead byte (Unicode Table 3-7);
// later continuation bytes are always 80..BF.
struct LeadRule {
  int Length;
  std::uint8_t SecondLow, SecondHigh;
};

LeadRule RuleFor(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead >= 0xE1 && lead <= 0xEC) return {3, 0x80, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xEE && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string DecodeLatin1(std::span<const std::uint8_t> bytes) {
  const auto high = static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; }));
  if (high == 0) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Sized once: each byte from 0x80 up takes two. Written without a branch per byte, since
  // binary bodies mix both kinds at random; the spare last byte takes the one overrun.
  std::string out(bytes.size() + high + 1, '\0');
  char* p = out.data();
  for (const std::uint8_t b : bytes) {
    const bool wide = b >= 0x80;
    p[0] = static_cast<char>(wide ? 0xC0 | (b >> 6) : b);
    p[1] = static_cast<char>(0x80 | (b & 0x3F));
    p += 1 + wide;
  }
  out.pop_back();
  return out;
}

namespace {

// Passes over no unit: for walks that take every character through emit.
struct NoAsciiRun {
  std::size_t operator()(std::span<const std::uint8_t>, std::size_t pos) const { return pos; }
};

// Copies units 1 to 7F to p four at a time and returns where they end: most text is ASCII,
// one byte a unit, and a group of four needs one test instead of four trips through emit.
template <bool LittleEndian>
struct AsciiRun {
  char*& P;
  std::size_t operator()(std::span<const std::uint8_t> bytes, std::size_t pos) const {
    constexpr std::size_t kLow = LittleEndian ? 0 : 1;  // the byte that holds the character
    constexpr std::size_t kHigh = 1 - kLow;
    for (; pos + 8 <= bytes.size(); pos += 8) {
      const std::uint8_t* u = bytes.data() + pos;
      const std::uint8_t c0 = u[kLow], c1 = u[2 + kLow], c2 = u[4 + kLow], c3 = u[6 + kLow];
      const bool ascii = ((u[kHigh] | u[2 + kHigh] | u[4 + kHigh] | u[6 + kHigh]) | ((c0 | c1 | c2 | c3) & 0x80)) == 0;
      if (!ascii || c0 == 0 || c1 == 0 || c2 == 0 || c3 == 0) break;
      P[0] = static_cast<char>(c0);
      P[1] = static_cast<char>(c1);
      P[2] = static_cast<char>(c2);
      P[3] = static_cast<char>(c3);
      P += 4;
    }
    return pos;
  }
};

// Hands each character to emit; where no surrogate is pending, run may first take a stretch
// of units itself.
template <bool LittleEndian, typename Emit, typename Run>
std::size_t WalkUnits(std::span<const std::uint8_t> bytes, std::size_t pos, Emit emit, Run run) {
  char16_t pendingHigh = 0;
  for (;; pos += 2) {
    if (pendingHigh == 0) pos = run(bytes, pos);
    if (pos + 2 > bytes.size()) break;
    const std::uint8_t first = bytes[pos], second = bytes[pos + 1];
    if (first == 0 && second == 0) break;
    const char16_t unit = LittleEndian ? static_cast<char16_t>(first | (second << 8))
                                       : static_cast<char16_t>((first << 8) | second);
    if (unit < 0xD800 && pendingHigh == 0) {
      emit(unit);
      continue;
    }
    if (pendingHigh != 0) {
      if (IsLowSurrogate(unit)) {
        emit(0x10000 + ((char32_t{pendingHigh} - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh = 0;
        continue;
      }
      emit(kReplacement);
      pendingHigh = 0;
    }
    if (IsHighSurrogate(unit))
      pendingHigh = unit;
    else if (IsLowSurrogate(unit))
      emit(kReplacement);
    else
      emit(unit);
  }
  if (pendingHigh != 0) emit(kReplacement);
  return pos;
}

// Walks one UTF-16 string as DecodeUtf16 reads it, handing each character to emit, and
// returns the bytes consumed.
template <typename Emit>
std::size_t WalkUtf16(std::span<const std::uint8_t> bytes, Emit emit) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return WalkUnits<true>(bytes, 2, emit, NoAsciiRun{});
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return WalkUnits<false>(bytes, 2, emit, NoAsciiRun{});
  return WalkUnits<false>(bytes, 0, emit, NoAsciiRun{});
}

// As WalkUtf16, writing the text as UTF-8 at p, ASCII runs four units at a time.
std::size_t PutUtf16(std::span<const std::uint8_t> bytes, char*& p) {
  const auto emit = [&p](char32_t c) { p = PutUtf8(p, c); };
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return WalkUnits<true>(bytes, 2, emit, AsciiRun<true>{p});
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return WalkUnits<false>(bytes, 2, emit, AsciiRun<false>{p});
  return WalkUnits<false>(bytes, 0, emit, AsciiRun<false>{p});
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
  WalkUtf16(bytes, [&length](char32_t c) { length += Utf8Length(c); });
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

// The end of the longest valid UTF-8 prefix of bytes.
std::size_t ValidUtf8Prefix(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const LeadRule rule = RuleFor(lead);
    const auto length = static_cast<std::size_t>(rule.Length);
    if (length == 0 || bytes.size() - i < length) return i;
    if (bytes[i + 1] < rule.SecondLow || bytes[i + 1] > rule.SecondHigh) return i;
    for (std::size_t k = 2; k < length; ++k)
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return i;
    i += length;
  }
  return i;
}

}  // namespace

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  // Valid text, the usual case, is taken whole with one allocation.
  if (ValidUtf8Prefix(bytes) == bytes.size()) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const LeadRule rule = RuleFor(lead);
    if (rule.Length == 0) {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    // Take continuation bytes while they are valid; a break is one maximal subpart.
    std::size_t taken = 1;
    while (taken < static_cast<std::size_t>(rule.Length) && i + taken < bytes.size()) {
      const std::uint8_t b = bytes[i + taken];
      const bool valid = taken == 1 ? (b >= rule.SecondLow && b <= rule.SecondHigh) : (b >= 0x80 && b <= 0xBF);
      if (!valid) break;
      ++taken;
    }
    if (taken == static_cast<std::size_t>(rule.Length))
      out.append(reinterpret_cast<const char*>(bytes.data() + i), taken);
    else
      AppendUtf8(out, kReplacement);
    i += taken;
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
