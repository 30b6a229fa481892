// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "FileLayout.h"

namespace taglayout {

// Reads the declared list at listPath once, for every layout that follows; nullopt when the
// list cannot be opened. The list lives as long as any copy of the lookup.
std::optional<DeclaredNameLookup> LoadDeclaredNames(const std::string& listPath);

}  // namespace taglayout
