#include "ExePath.h"

#include <unistd.h>

#include <vector>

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
  const std::string path = ExecutablePath();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace tagread
