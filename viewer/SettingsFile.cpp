// SPDX-License-Identifier: MIT
#include "SettingsFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "AtomicWrite.h"
#include "IniText.h"
#include "LeadingInteger.h"
#include "SettingsPath.h"

namespace viewer {
namespace {

constexpr std::size_t kValueBufferSize = 128;
constexpr mode_t kNewFileMode = 0644;

// A missing file, or anything that is not a regular file, reads as empty.
std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file without write permission for anyone counts as read-only, for root too, as a
// read-only attribute does: it stays exactly as it is.
bool IsReadOnly(const std::string& path) {
  struct stat existing {};
  return stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0;
}

// The folder is made as needed; the writer refuses anything at the path that is not a
// regular file, and a failure leaves the old file whole.
void ReplaceFile(const std::string& path, const std::string& text) {
  if (IsReadOnly(path)) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  tagread::WriteFileAtomically(path, text, kNewFileMode);
}

}  // namespace

bool IsRestorable(const WindowRect& rect) {
  return rect.Left > 0 && rect.Top > 0 && rect.Left < rect.Right && rect.Top < rect.Bottom;
}

SettingsFile::SettingsFile() : FilePath(DefaultSettingsPath()) {}

SettingsFile::SettingsFile(std::string path) : FilePath(std::move(path)) {}

std::string SettingsFile::ReadString(std::string_view section, std::string_view key, std::size_t size) const {
  if (size == 0) return {};
  std::string value = IniText(ReadWholeFile(FilePath)).Find(section, key).value_or(std::string());
  if (value.size() > size - 1) value.resize(size - 1);
  return value;
}

int SettingsFile::ReadInt(std::string_view section, std::string_view key) const {
  const std::int64_t value = tagread::ParseLeadingInteger(ReadString(section, key, kValueBufferSize));
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

void SettingsFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  IniText text(ReadWholeFile(FilePath));
  text.Set(section, key, value);
  ReplaceFile(FilePath, text.Text());
}

void SettingsFile::WriteInt(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

std::optional<WindowRect> SettingsFile::StoredRect(std::string_view section) const {
  WindowRect rect;
  rect.Left = ReadInt(section, "Left");
  rect.Top = ReadInt(section, "Top");
  rect.Right = ReadInt(section, "Right");
  rect.Bottom = ReadInt(section, "Bottom");
  if (!IsRestorable(rect)) return std::nullopt;
  return rect;
}

void SettingsFile::SaveRect(std::string_view section, const WindowRect& rect) {
  WriteInt(section, "Left", rect.Left);
  WriteInt(section, "Top", rect.Top);
  WriteInt(section, "Right", rect.Right);
  WriteInt(section, "Bottom", rect.Bottom);
}

}  // namespace viewer
