// SPDX-License-Identifier: MIT
#include "PathFolder.h"

#include "PathParts.h"

namespace viewer {

std::string FolderOf(std::string_view path) {
  std::string_view folder = tagread::FolderOf(path);
  if (folder.size() > 1) folder.remove_suffix(1);  // the root keeps its slash
  return std::string(folder);
}

}  // namespace viewer
