/*
 * Writes given bytes to a new, uniquely named file and deletes that file with the object, so tests
 * can pass a real path to code that opens files itself.
 */
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A file in the temporary folder that holds the given bytes; removed when the object ends.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix = ".mp3") {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-XXXXXX").string() + suffix;
    // The suffix length tells mkstemps that the X characters to fill stand before the extension.
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("mkstemps failed");
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at done.
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        close(fd);
        throw std::runtime_error("write failed");
      }
      done += static_cast<std::size_t>(n);
    }
    close(fd);
    FilePath = pattern;
  }
  // A copy would remove the same file a second time.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::filesystem::remove(FilePath); }

  const std::string& Path() const { return FilePath; }

 private:
  std::string FilePath;
};

}  // namespace testsupport
