// SPDX-License-Identifier: MIT
#include "PathList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace libraryscan {
namespace {

// Reads a list of paths from a file or standard input and splits it at a separator into entries.
// The text is read whole before it is split, so a read that fails midway adds one error entry and
// none of the paths read until then.
constexpr std::string_view kStandardInput = "-";

// The whole text of the descriptor, or the errno of the read that failed.
int ReadAll(int fd, std::string& text) {
  std::array<char, 64 * 1024> chunk;
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace

void AppendListedPaths(std::string_view text, char separator, ListEntries& entries) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(separator), text.size());
    if (end > 0) entries.push_back({std::string(text.substr(0, end)), ""});
    // The last path may lack its separator, so the step is held to what is left: "a\nb" loses 2
    // bytes, then 1.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

void AppendPathList(const std::string& path, char separator, ListEntries& entries) {
  const bool standardInput = path == kStandardInput;
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    entries.push_back({path, std::strerror(errno)});
    return;
  }
  std::string text;
  const int error = ReadAll(fd, text);
  // The descriptor of standard input is the process's own and stays open.
  if (!standardInput) close(fd);
  if (error != 0) {
    entries.push_back({path, std::strerror(error)});
    return;
  }
  AppendListedPaths(text, separator, entries);
}

}  // namespace libraryscan
