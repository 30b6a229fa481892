// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace testsupport {

// Writes all of bytes to fd and closes it, also when a write fails.
inline void WriteAndClose(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      throw std::runtime_error("write failed");
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

// A file in the temporary folder that holds the given bytes; removed when the object ends.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix = ".mp3") {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-XXXXXX").string() + suffix;
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("mkstemps failed");
    WriteAndClose(fd, bytes);
    FilePath = pattern;
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::filesystem::remove(FilePath); }

  const std::string& Path() const { return FilePath; }

  // Replaces the whole content, keeping the path.
  void Rewrite(const std::vector<std::uint8_t>& bytes) const {
    const int fd = open(FilePath.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) throw std::runtime_error("open failed");
    WriteAndClose(fd, bytes);
  }

 private:
  std::string FilePath;
};

// The bytes of a text, for list files and other text fixtures.
inline std::vector<std::uint8_t> TextBytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A fresh folder in the temporary folder; removed with all it holds when the object ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FolderPath = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FolderPath, ignored);
  }

  const std::string& Path() const { return FolderPath; }
  // The path of name inside the folder.
  std::string Join(std::string_view name) const { return FolderPath + "/" + std::string(name); }

  // Creates or replaces name inside the folder with the bytes; its path.
  std::string Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = Join(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("open failed: " + path);
    WriteAndClose(fd, bytes);
    return path;
  }

  // How many names the folder holds, to show that nothing was left behind.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FolderPath),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::string FolderPath;
};

}  // namespace testsupport
