// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "CodePage.h"
#include "Draft.h"
#include "FileLayout.h"

namespace taglayout {

// True when an ID3v2 header ("ID3", a version below 0xFF) starts at offset.
bool StartsId3v2Tag(std::span<const std::uint8_t> file, std::uint64_t offset);

// The ID3v2 tag whose header starts at offset: header, extended header, frames and their
// fields, padding, footer. Nothing of it reaches past limit; a size that would is flagged.
// Texts of encoding 0 are decoded with page. The nodes' memory and details go into store.
Draft LayOutId3v2Tag(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t offset,
                     std::uint64_t limit, const DeclaredNameLookup& declaredName, tagread::CodePage page);

}  // namespace taglayout
