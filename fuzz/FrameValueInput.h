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

namespace fuzz {

// The frame-value fuzzer's input, also written by the seed writer:
//   byte 0     below kFreeID: the listed ID at that index (modulo the list);
//              kFreeID or above: bytes 1-4 give the ID, each mapped into '0'-'Z'
//   2 bytes    big-endian, modulo 1024: the window length
//   the rest   the body window, its first bytes the body; bytes past the length are
//              what earlier reads left there
inline constexpr std::uint8_t kFreeID = 0xC0;
inline constexpr std::size_t kWindowBytes = 1044;
inline constexpr std::array<std::string_view, 24> kListedIDs = {
    "TIT2", "TPE1", "TXXX", "TCON", "TLEN", "T000", "COMM", "COMM", "USLT", "USLT", "SYLT", "USER",
    "UFID", "SIGN", "CTOC", "CHAP", "APIC", "WXXX", "PRIV", "GEOB", "MCDI", "COM0", "USL0", "ZZZZ"};

struct FrameValueInput {
  std::string ID;
  std::size_t WindowLength = 0;
  std::vector<std::uint8_t> Window;  // at most kWindowBytes
};

inline FrameValueInput ParseFrameValueInput(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
  FrameValueInput input;
  const std::uint8_t selector = next();
  if (selector < kFreeID) {
    input.ID = kListedIDs[selector % kListedIDs.size()];
  } else {
    for (int i = 0; i < 4; ++i) input.ID.push_back(static_cast<char>('0' + next() % 43));
  }
  const std::size_t high = next();
  input.WindowLength = (high << 8 | next()) % 1024;
  const std::size_t rest = std::min(bytes.size() - std::min(at, bytes.size()), kWindowBytes);
  input.Window.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + rest));
  return input;
}

// The input that decodes the body's first 1023 bytes as a frame with this ID ('0'-'Z').
inline std::vector<std::uint8_t> EncodeFrameValueInput(std::string_view id, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> bytes;
  const auto listed = std::find(kListedIDs.begin(), kListedIDs.end(), id);
  if (listed != kListedIDs.end()) {
    bytes.push_back(static_cast<std::uint8_t>(listed - kListedIDs.begin()));
  } else {
    bytes.push_back(kFreeID);
    for (const char c : id) bytes.push_back(static_cast<std::uint8_t>(c - '0'));
  }
  const std::size_t length = std::min<std::size_t>(body.size(), 1023);
  bytes.push_back(static_cast<std::uint8_t>(length >> 8));
  bytes.push_back(static_cast<std::uint8_t>(length));
  bytes.insert(bytes.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
  return bytes;
}

}  // namespace fuzz
