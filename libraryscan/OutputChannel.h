// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

namespace libraryscan {

// A descriptor that text is written to whole: each Write goes out in one write() call when
// the kernel takes it all, as a regular file or a pipe with room does, and is continued
// otherwise. After a failure nothing more is written.
class OutputChannel {
 public:
  explicit OutputChannel(int fd) : Fd(fd) {}

  void Write(std::string_view text);
  // The texts one after another, in as few calls as the kernel allows.
  void Write(std::span<const std::string_view> texts);
  bool Failed() const { return Error != 0; }
  bool IsTerminal() const;

 private:
  int Fd;
  int Error = 0;
};

}  // namespace libraryscan
