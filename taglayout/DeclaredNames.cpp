// SPDX-License-Identifier: MIT
#include "DeclaredNames.h"

#include <memory>

#include "DeclaredIDList.h"

namespace taglayout {

// Loads the list into a shared_ptr that the returned lambda captures by value, so copies of the
// lookup share one loaded list.
std::optional<DeclaredNameLookup> LoadDeclaredNames(const std::string& listPath) {
  auto list = std::make_shared<tagread::DeclaredIDList>(listPath);
  if (!list->Load()) return std::nullopt;
  return [list](std::string_view id) { return list->Name(id); };
}

}  // namespace taglayout
