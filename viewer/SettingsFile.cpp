#include "SettingsFile.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "IniText.h"
#include "SettingsPath.h"

namespace viewer {
namespace {

constexpr std::size_t kValueBufferSize = 128;

// A missing file, or anything that is not a regular file, reads as empty.
std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file that cannot be written stays exactly as it is, and so does anything that is not a
// regular file: the rename below would put a new file in its place. Without write permission
// for anyone a file counts as read-only for root too, as a read-only attribute does.
bool MayReplace(const std::filesystem::path& target) {
  struct stat existing {};
  if (stat(target.c_str(), &existing) != 0) return errno == ENOENT;
  return S_ISREG(existing.st_mode) && (existing.st_mode & 0222) != 0 && access(target.c_str(), W_OK) == 0;
}

// The new text goes to a temporary file beside the old one, which then takes its place, so
// an interrupted write never leaves half a file. A link is kept by writing to its target.
void ReplaceFile(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::path target(path);
  if (std::filesystem::symlink_status(target, error).type() == std::filesystem::file_type::symlink) {
    target = std::filesystem::weakly_canonical(target, error);
    if (error) return;
  }
  if (!MayReplace(target)) return;
  std::filesystem::create_directories(target.parent_path(), error);

  std::string temporary = target.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return;
  struct stat old {};
  fchmod(fd, stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  const bool written = WriteAll(fd, text);
  if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) unlink(temporary.c_str());
}

}  // namespace

bool IsRestorable(const WindowRect& rect) {
  return rect.Left > 0 && rect.Top > 0 && rect.Left < rect.Right && rect.Top < rect.Bottom;
}

int ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{INT_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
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
  return ParseLeadingInt(ReadString(section, key, kValueBufferSize));
}

void SettingsFile::WriteInt(std::string_view section, std::string_view key, int value) {
  IniText text(ReadWholeFile(FilePath));
  text.Set(section, key, std::to_string(value));
  ReplaceFile(FilePath, text.Text());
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
