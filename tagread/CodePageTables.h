// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "CodePage.h"

namespace tagread {

// What the system's converter makes of every byte sequence of each offered page, read from
// it when the program is built (CodePageTablesWriter), so that decoding needs no converter.

// What a byte makes of the bytes before it: a character; or kNoCharacter, a sequence the
// page cannot decode; or kFirstNextNode + n, a sequence that goes on in node n; or
// kFourByteForm, GB18030's four-byte form, judged once whole by its ranges.
using CodePageTableEntry = std::uint32_t;
using ByteNode = std::array<CodePageTableEntry, 0x100>;
inline constexpr CodePageTableEntry kNoCharacter = 0xFFFFFFFF;
inline constexpr CodePageTableEntry kFirstNextNode = 0x80000000;
inline constexpr CodePageTableEntry kFourByteForm = 0x7FFFFFFF;

constexpr bool IsCharacterEntry(CodePageTableEntry entry) { return entry < 0x110000; }
constexpr bool IsNextNodeEntry(CodePageTableEntry entry) { return entry >= kFirstNextNode && entry != kNoCharacter; }

// Two or three bytes that a single-byte page reads as one character, a letter and the marks
// it joins (Windows-1258, CP1255): the length above the bytes, the first byte highest.
template <typename Bytes>
constexpr std::uint32_t ComposedKey(const Bytes& bytes) {
  std::uint32_t key = static_cast<std::uint32_t>(bytes.size()) << 24;
  for (std::size_t i = 0; i < bytes.size(); ++i) key |= std::uint32_t{bytes[i]} << (16 - 8 * i);
  return key;
}

struct ComposedSequence {
  std::uint32_t Key;  // ComposedKey of the bytes
  char32_t Character;
};

// Count four-byte sequences from FirstIndex on, by FourByteIndex, that are the characters
// from FirstCharacter on.
struct FourByteRange {
  std::uint32_t FirstIndex, Count;
  char32_t FirstCharacter;
};

// GB18030's index of a four-byte sequence: first byte 81..FE, second 30..39, third 81..FE,
// fourth 30..39.
constexpr std::uint32_t FourByteIndex(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
  return ((static_cast<std::uint32_t>(b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

struct CodePageTable {
  std::span<const ByteNode> Nodes;              // the first, for the first byte; none for UTF-8
  std::span<const ComposedSequence> Composed;   // by Key
  std::span<const FourByteRange> FourByte;      // by FirstIndex
};

// By position in kCodePageNames.
extern const std::array<CodePageTable, kCodePageNames.size()> kCodePageTables;

}  // namespace tagread
