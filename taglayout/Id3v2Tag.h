// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "CodePage.h"
#include "Draft.h"
#include "FileLayout.h"

namespace taglayout {

// True when an ID3v2 header ("ID3", a version below 0xFF) starts at offset.
bool StartsId3v2Tag(std::span<const std::uint8_t> file, std::uint64_t offset);

// The bytes of the ID3v2 tag whose header starts at offset, header to footer as its header
// gives them, which alone make its layout; empty when the file ends inside the header or the
// tag runs past limit, as its layout then depends on where it stands.
std::span<const std::uint8_t> OwnTagBytes(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t limit);

// True when ten bytes at offset are an ID3v2 header or footer (identifier "ID3" or "3DI")
// that a writer could have made: version 2 to 4, a revision below 0xFF, no undefined flag
// set and a syncsafe size. Strict, since it is looked for among bytes of any kind.
bool IsValidId3v2Header(std::span<const std::uint8_t> file, std::uint64_t offset, std::string_view identifier);

// The offset where the ID3v2.4 tag whose footer ends at end starts, when a valid footer
// ends there and its header stands where the footer's size puts it; nullopt otherwise.
std::optional<std::uint64_t> AppendedTagStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end);

// The ID3v2 tag whose header starts at offset: header, extended header, frames and their
// fields, padding, footer. Nothing of it reaches past limit; a size that would is flagged.
// Texts of encoding 0 are decoded with page. The nodes' memory and details go into store.
Draft LayOutId3v2Tag(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t offset,
                     std::uint64_t limit, const DeclaredNameLookup& declaredName, tagread::CodePage page);

}  // namespace taglayout
