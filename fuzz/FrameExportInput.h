// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TagRecord.h"

namespace fuzz {

// The export fuzzer's input, also written by the seed writer:
//   bytes 0-3  choices of TagID, Encoding, Size and extension, each an index into its table
//              below (modulo one more than its size); the index one past a table means
//              "the free text"
//   byte 4     the free text's length n, then its n bytes
//   the rest   Data
inline constexpr std::array<std::string_view, 7> kExportTagIDs = {"APIC", "apic", "TIT2", "PRIV", "COMM", "WXXX", ""};
// The fuzzer searches for "Binary" with letter case, so "(Binary Data)" and "Binary" mark binary
// frames while "binary" is held to the text rule.
inline constexpr std::array<std::string_view, 9> kExportEncodings = {
    "(Binary Data)", "0(ISO-8859-1)", "1(UTF-16)", "2(UTF-16BE)", "3(UTF-8)", "-1(Unknown Encoding)", "", "Binary",
    "binary"};
// The first three differ only in letter case and all count as jpg; "jpeg" and "jpg " are near
// misses that must not.
inline constexpr std::array<std::string_view, 8> kExportExtensions = {"jpg", "JPG", "jPg", "jpeg", "bin", "", "mp3", "jpg "};

// Size texts, by how they stand to the length of Data.
enum class SizeChoice : std::uint8_t {
  // A seed's third byte is a position in this list, so a choice inserted before the end changes
  // what the later numbers mean.
  Exact, OneMore, OneLess, ManyMore, Zero, Negative, Max32, Beyond64, Spaced, Plus, Trailing, Free
};
// Must equal the number of choices above; if it is smaller, the last ones are never picked.
inline constexpr std::size_t kSizeChoices = 12;

struct FrameExportInput {
  tagread::TagRecord Record;
  std::string Extension;
  std::string FreeText;
};

template <std::size_t N>
std::string Choose(const std::array<std::string_view, N>& table, std::uint8_t choice, const std::string& freeText) {
  // With the seven tag IDs, choice 7 gives 7 % 8 = 7, the free text, and choice 8 wraps round to
  // "APIC".
  const std::size_t index = choice % (N + 1);
  return index == N ? freeText : std::string(table[index]);
}

inline std::string SizeText(std::uint8_t choice, std::size_t length, const std::string& freeText) {
  switch (static_cast<SizeChoice>(choice % kSizeChoices)) {
    case SizeChoice::Exact: return std::to_string(length);
    case SizeChoice::OneMore: return std::to_string(length + 1);
    // Empty Data keeps "0", since length - 1 would wrap to the largest size_t.
    case SizeChoice::OneLess: return std::to_string(length == 0 ? 0 : length - 1);
    case SizeChoice::ManyMore: return std::to_string(length + 100000);
    case SizeChoice::Zero: return "0";
    case SizeChoice::Negative: return "-5";
    case SizeChoice::Max32: return "4294967295";
    // Beyond long long, where strtoll returns its largest value, so the fuzzer's count becomes the
    // whole of Data.
    case SizeChoice::Beyond64: return "99999999999999999999999";
    case SizeChoice::Spaced: return " \t13";
    case SizeChoice::Plus: return "+13";
    case SizeChoice::Trailing: return "13abc";
    case SizeChoice::Free: break;
  }
  return freeText;
}

inline FrameExportInput ParseFrameExportInput(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  // Reads past the end give 0, so even an empty input decodes: an APIC record with "(Binary
  // Data)", Size "0" and extension jpg.
  const auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
  const std::uint8_t id = next(), encoding = next(), size = next(), extension = next();
  const std::size_t freeLength = std::min<std::size_t>(next(), bytes.size() - std::min(at, bytes.size()));
  FrameExportInput input;
  input.FreeText.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + freeLength));
  at += freeLength;
  input.Record.Data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), bytes.end());
  input.Record.TagID = Choose(kExportTagIDs, id, input.FreeText);
  input.Record.Encoding = Choose(kExportEncodings, encoding, input.FreeText);
  // Has to follow the filling of Data, because several size choices are worked out from its
  // length.
  input.Record.Size = SizeText(size, input.Record.Data.size(), input.FreeText);
  input.Extension = Choose(kExportExtensions, extension, input.FreeText);
  return input;
}

inline std::vector<std::uint8_t> EncodeFrameExportInput(std::uint8_t id, std::uint8_t encoding, SizeChoice size,
                                                        std::uint8_t extension, std::string_view freeText,
                                                        std::span<const std::uint8_t> data) {
  // The free text's length must fit in one byte: a text of 300 characters is written as its first
  // 255, and the length byte says 255.
  std::vector<std::uint8_t> bytes = {id, encoding, static_cast<std::uint8_t>(size), extension,
                                     static_cast<std::uint8_t>(std::min<std::size_t>(freeText.size(), 255))};
  bytes.insert(bytes.end(), freeText.begin(), freeText.begin() + bytes[4]);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

}  // namespace fuzz
