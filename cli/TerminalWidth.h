// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>

namespace cli {

// The columns of the terminal that fd writes to, or nothing when fd is no terminal. A
// terminal that does not tell its size is taken at $COLUMNS (at most 65535), or else at 80.
std::optional<std::size_t> TerminalColumns(int fd);

}  // namespace cli
