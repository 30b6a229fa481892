// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace bench {

// A file opened for reading, closed with the object; a failed open throws.
class Descriptor {
 public:
  explicit Descriptor(const std::string& path) : Fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (Fd < 0) throw std::system_error(errno, std::generic_category(), path);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(Fd); }
  int Fd;
};

}  // namespace bench
