// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tagread {

// The folder part of a path, up to and with its last '/'; empty when it has none.
std::string_view FolderOf(std::string_view path);

// The name part of a path, after its last '/'; the whole path when it has none.
std::string_view NameOf(std::string_view path);

}  // namespace tagread
