// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CodePage.h"
#include "Draft.h"
#include "FileLayout.h"

namespace taglayout {

// The blocks at the end of the file, in file order, found from their ends: an ID3v1 block,
// APEv2 tags, Lyrics3 blocks and ID3v2.4 tags appended with a footer, in any order they
// can stand in (an ID3v1 block once). None reaches before begin. end is moved to where the
// first of them starts. The ID3v1 texts are decoded with page, the appended tags as any tag.
// The nodes' memory goes into store.
std::vector<Draft> LayOutTrailingBlocks(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t begin,
                                        std::uint64_t& end, const DeclaredNameLookup& declaredName,
                                        tagread::CodePage page);

}  // namespace taglayout
