// SPDX-License-Identifier: MIT
#include "ExePath.h"

#include <unistd.h>

#include <vector>

#include "PathParts.h"

namespace tagread {

namespace {

std::string ReadExecutableLink() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

// Read once per process: the path that the executable was started from does not change,
// and every load would otherwise pay a readlink.
std::string ExecutablePath() {
  static const std::string path = ReadExecutableLink();
  return path;
}

std::string ExecutableDirectory() {
  return std::string(FolderOf(ExecutablePath()));
}

}  // namespace tagread
