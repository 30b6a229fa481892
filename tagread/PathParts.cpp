// SPDX-License-Identifier: MIT
#include "PathParts.h"

namespace tagread {

// Both functions cut after the last '/' and return views into path: "/a/b" gives "/a/" and "b",
// "/a/" an empty name.
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view NameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tagread
