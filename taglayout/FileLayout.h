// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "FileMapping.h"
#include "LayoutNode.h"

namespace taglayout {

// The declared name of a four-character frame ID, as the list names it. The names it gives
// must outlive every layout made with it: frames view into them.
using DeclaredNameLookup = std::function<std::string_view(std::string_view id)>;

// A file's mapping and its layout, whose nodes view into the mapping.
struct FileLayout {
  FileMapping Mapping;
  taglayout::Layout Layout;
};

// Lays out bytes that stay alive and unchanged as long as the layout: every node's Bytes
// views into them. Nothing outside bytes is read; the same bytes give the same layout. The
// texts stored byte for byte (ID3v1 fields, frame texts of encoding 0) are decoded with page.
Layout LayOut(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
              tagread::CodePage page = tagread::CodePage());

// Maps the file and lays it out; nullopt when it cannot be mapped (see FileMapping::Open).
std::optional<FileLayout> LayOutFile(const std::string& path, const DeclaredNameLookup& declaredName,
                                     tagread::CodePage page = tagread::CodePage());

}  // namespace taglayout
