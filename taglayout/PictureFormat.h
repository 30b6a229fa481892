// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "LayoutNode.h"

namespace taglayout {

// The format and pixel size of a JPEG (from its SOF segment), PNG (IHDR) or GIF (logical
// screen), read from the bytes alone; Decoded is false when they are none of these or the
// size cannot be found inside them.
PictureDetails ReadPictureDetails(std::span<const std::uint8_t> bytes);

// True for a JPEG whose frame is progressive, which many devices do not show.
bool IsProgressiveJpeg(std::span<const std::uint8_t> bytes);

// The format a MIME type or an ID3v2.2 image format names ("JPEG", "PNG", "GIF"); empty for
// any other.
std::string_view FormatOfMime(std::string_view mime);

// "JPEG 300x200"; "cannot be decoded" when the picture was not decoded.
std::string PictureSummary(const PictureDetails& picture);

}  // namespace taglayout
