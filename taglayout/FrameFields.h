// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "Draft.h"
#include "SourceBytes.h"

namespace taglayout {

// What a frame's fields say about the frame as a whole.
struct FrameContent {
  std::string Value;       // the frame's main value: its text, URL, picture, ...
  std::string Descriptor;  // what tells frames of one ID apart (a description); empty if none
  bool EmptyText = false;  // a text frame without any text
};

// Lays out the frames embedded in a frame (a chapter's), as children of it.
using EmbeddedFrames = std::function<void(Draft& frame, const SourceBytes& frames)>;

// Adds the fields of a frame's body to frame, decoded by the frame's family as the ID3v2
// documents define them; any other frame gets its raw body. body holds the bytes after the
// frame header and its additions, unsynchronisation undone and inflated. Texts of encoding 0
// are decoded with page; the fields that the documents fix to ISO-8859-1 (URLs, MIME types,
// owners) are not. Embedded frames are laid out by embedded, or shown raw without it.
FrameContent AddFrameFields(Draft& frame, std::string_view id, int majorVersion, const SourceBytes& body,
                            tagread::CodePage page = tagread::CodePage(), const EmbeddedFrames& embedded = {});

// How many fields AddFrameFields gives a well-formed frame of the ID.
std::size_t TypicalFieldCount(std::string_view id);

}  // namespace taglayout
