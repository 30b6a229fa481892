// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The folder part of a path, without its last slash ("/a/b.mp3" -> "/a", "/b.mp3" -> "/");
// empty for a bare file name, which lies in the current folder.
std::string FolderOf(std::string_view path);

}  // namespace viewer
