// SPDX-License-Identifier: MIT
#include "OutputChannel.h"

#include <unistd.h>

#include <cerrno>

namespace libraryscan {

void OutputChannel::Write(std::string_view text) {
  while (!text.empty() && Error == 0) {
    const ssize_t n = write(Fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error = n < 0 ? errno : EIO;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool OutputChannel::IsTerminal() const { return isatty(Fd) == 1; }

}  // namespace libraryscan
