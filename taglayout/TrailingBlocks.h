// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CodePage.h"
#include "Draft.h"

namespace taglayout {

// The blocks at the end of the file, in file order: an ID3v1 block in the last 128 bytes,
// and before it APEv2 tags and Lyrics3 blocks, found from their ends. None reaches before
// begin. end is moved to where the first of them starts. The ID3v1 texts are decoded with page.
// The nodes' memory goes into store.
std::vector<Draft> LayOutTrailingBlocks(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t begin,
                                        std::uint64_t& end, tagread::CodePage page);

}  // namespace taglayout
