// SPDX-License-Identifier: MIT
#include "TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace cli {
namespace {

constexpr std::size_t kDefaultColumns = 80;
// The most a terminal can report of itself; a line cut at a larger width would wrap the
// arithmetic of its cut, not the terminal.
constexpr std::size_t kMaxColumns = 65535;

std::optional<std::size_t> ColumnsFromEnvironment() {
  const char* text = std::getenv("COLUMNS");
  if (text == nullptr) return std::nullopt;
  const std::string_view view(text);
  std::size_t columns = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), columns);
  if (error != std::errc() || end != view.data() + view.size() || columns == 0) return std::nullopt;
  return std::min(columns, kMaxColumns);
}

}  // namespace

std::optional<std::size_t> TerminalColumns(int fd) {
  if (!isatty(fd)) return std::nullopt;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return ColumnsFromEnvironment().value_or(kDefaultColumns);
}

}  // namespace cli
