// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The settings fuzzer's input, also written by the seed writer:
//   byte 0     low bits: the section written (an index into kIniSections); bit 0x80: no
//              file before the write
//   byte 1     the key written (an index into kIniKeys)
//   bytes 2-5  the value, a signed 32-bit number, most significant byte first
//   the rest   the file's text
inline constexpr std::array<std::string_view, 4> kIniSections = {"Window", "SettingWindow", "window", "SETTINGWINDOW"};
inline constexpr std::array<std::string_view, 6> kIniKeys = {"Left", "Top", "Right", "Bottom", "left", "BOTTOM"};
inline constexpr std::uint8_t kNoFile = 0x80;

struct SettingsFileInput {
  std::string Section;
  std::string Key;
  int Value = 0;
  bool FileExists = true;
  std::string Text;
};

inline SettingsFileInput ParseSettingsFileInput(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
  SettingsFileInput input;
  const std::uint8_t section = next();
  input.Section = kIniSections[(section & 0x7F) % kIniSections.size()];
  input.FileExists = (section & kNoFile) == 0;
  input.Key = kIniKeys[next() % kIniKeys.size()];
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | next();
  input.Value = static_cast<int>(value);
  input.Text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return input;
}

inline std::vector<std::uint8_t> EncodeSettingsFileInput(std::uint8_t section, std::uint8_t key, int value,
                                                         std::string_view text) {
  const auto v = static_cast<std::uint32_t>(value);
  std::vector<std::uint8_t> bytes = {section, key, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                     static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

}  // namespace fuzz
