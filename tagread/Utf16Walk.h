// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace tagread {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Passes over no unit: for walks that take every character through emit.
struct NoAsciiRun {
  std::size_t operator()(std::span<const std::uint8_t>, std::size_t pos) const { return pos; }
};

// Copies units whose high byte is zero and whose low byte plain(c) accepts to p, four at a
// time and then one at a time, and returns where they end: most text is ASCII, and a group
// of four needs one test instead of four trips through emit, while the units before the
// one that ends a group are not left to emit either. plain must refuse zero, which ends a
// string.
template <bool LittleEndian, typename Plain>
struct PlainUnitRun {
  char*& P;
  Plain plain;
  std::size_t operator()(std::span<const std::uint8_t> bytes, std::size_t pos) const {
    constexpr std::size_t kLow = LittleEndian ? 0 : 1;  // the byte that holds the character
    constexpr std::size_t kHigh = 1 - kLow;
    for (; pos + 8 <= bytes.size(); pos += 8) {
      const std::uint8_t* u = bytes.data() + pos;
      if ((u[kHigh] | u[2 + kHigh] | u[4 + kHigh] | u[6 + kHigh]) != 0) break;
      const std::uint8_t c0 = u[kLow], c1 = u[2 + kLow], c2 = u[4 + kLow], c3 = u[6 + kLow];
      if (!(plain(c0) && plain(c1) && plain(c2) && plain(c3))) break;
      P[0] = static_cast<char>(c0);
      P[1] = static_cast<char>(c1);
      P[2] = static_cast<char>(c2);
      P[3] = static_cast<char>(c3);
      P += 4;
    }
    for (; pos + 2 <= bytes.size() && bytes[pos + kHigh] == 0 && plain(bytes[pos + kLow]); pos += 2)
      *P++ = static_cast<char>(bytes[pos + kLow]);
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

// Walks one UTF-16 string of bytes as DecodeUtf16 reads it, handing each character to emit,
// and returns the bytes consumed. run(std::bool_constant<LittleEndian>) gives the run
// that may take stretches of units itself.
template <typename Emit, typename MakeRun>
std::size_t WalkUtf16String(std::span<const std::uint8_t> bytes, Emit emit, MakeRun run) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return WalkUnits<true>(bytes, 2, emit, run(std::true_type{}));
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return WalkUnits<false>(bytes, 2, emit, run(std::false_type{}));
  return WalkUnits<false>(bytes, 0, emit, run(std::false_type{}));
}

}  // namespace tagread
