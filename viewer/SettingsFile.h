// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// A window's outer rectangle in screen pixels; Right and Bottom lie one beyond the edges.
struct WindowRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  bool operator==(const WindowRect&) const = default;
};

inline constexpr std::string_view kMainWindowSection = "Window";
inline constexpr std::string_view kSettingWindowSection = "SettingWindow";

// A stored rectangle is put back only when its corner is on the positive side and it has an
// extent; anything else leaves the window at its default place.
bool IsRestorable(const WindowRect& rect);

// The settings file: integer values by section and key in one INI file, whose path is
// fixed when the object is made.
class SettingsFile {
 public:
  // The place chosen for the running executable.
  SettingsFile();
  explicit SettingsFile(std::string path);

  // The key's text cut to size - 1 bytes; empty when the file, section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key, std::size_t size) const;

  // The key's first 127 characters read as atoi reads them (clamped to the int range);
  // 0 when missing or not a number.
  int ReadInt(std::string_view section, std::string_view key) const;

  // Sets the key to the text, adding the key, section, file and its folder as needed. A
  // failed write is not reported: the next run reads what the file held.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // WriteString with the decimal text.
  void WriteInt(std::string_view section, std::string_view key, int value);

  // Left, Top, Right and Bottom of the section, when they pass IsRestorable.
  std::optional<WindowRect> StoredRect(std::string_view section) const;

  // Writes Left, Top, Right and Bottom, in this order.
  void SaveRect(std::string_view section, const WindowRect& rect);

  const std::string& Path() const { return FilePath; }

 private:
  std::string FilePath;
};

}  // namespace viewer
