// SPDX-License-Identifier: MIT
#include "OutputChannel.h"

#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace libraryscan {

// Sends texts with writev(), a single text being passed on as a list of one, and carries on after
// a partial write until each byte is out or a call fails. The first failure stays in Error and
// keeps the loop from running again.
void OutputChannel::Write(std::string_view text) { Write(std::span<const std::string_view>(&text, 1)); }

void OutputChannel::Write(std::span<const std::string_view> texts) {
  constexpr std::size_t kPiecesAtOnce = std::min<std::size_t>(IOV_MAX, 64);
  std::array<iovec, kPiecesAtOnce> pieces;
  std::size_t done = 0;  // of texts.front(), once some of it is out
  while (!texts.empty() && Error == 0) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < texts.size() && count < pieces.size(); ++i) {
      const std::string_view text = i == 0 ? texts[0].substr(done) : texts[i];
      if (!text.empty()) pieces[count++] = {const_cast<char*>(text.data()), text.size()};
    }
    if (count == 0) return;
    const ssize_t n = writev(Fd, pieces.data(), static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 is taken as an I/O error, since trying again might never end.
    if (n <= 0) {
      Error = n < 0 ? errno : EIO;
      return;
    }
    // Past every text the kernel took whole, into the one it took in part.
    std::size_t taken = static_cast<std::size_t>(n);
    // For texts of 5 and 10 bytes and n = 8, the first is dropped, leaving taken = 3, and done
    // becomes 3 for the second.
    while (!texts.empty() && taken >= texts.front().size() - done) {
      taken -= texts.front().size() - done;
      texts = texts.subspan(1);
      done = 0;
    }
    done += taken;
  }
}

bool OutputChannel::IsTerminal() const { return isatty(Fd) == 1; }

}  // namespace libraryscan
