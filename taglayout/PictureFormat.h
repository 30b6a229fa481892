// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "LayoutNode.h"

namespace taglayout {

// The format and pixel size of a JPEG (from its SOF segment), PNG (IHDR) or GIF (logical
// screen), read from the bytes alone; Decoded is false when they are none of these or the
// size cannot be found inside them.
PictureDetails ReadPictureDetails(std::span<const std::uint8_t> bytes);

// "JPEG 300x200"; "cannot be decoded" when the picture was not decoded.
std::string PictureSummary(const PictureDetails& picture);

}  // namespace taglayout
