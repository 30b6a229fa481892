// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace samples {

// The picture frame's leading fields: encoding 0, "image/jpeg" and its zero, picture type 3
// (front cover) and an empty description. The picture's bytes follow them.
inline constexpr std::size_t kPictureLeadLength = 14;

// A whole demo MP3 image: an ID3v2 tag of the given major version (3 or 4) at offset 0 with
// text in all four encodings, comment, lyrics, user text, links, private data and the JPEG as
// front cover; then padding, a few silent MPEG audio frames and an ID3v1.1 block.
std::vector<std::uint8_t> BuildDemoFile(std::uint8_t majorVersion, const std::vector<std::uint8_t>& jpeg);

// A file tagged on a Japanese system: an ID3v2.3 tag whose title, artist and album are
// Shift_JIS bytes behind encoding byte 0, the same texts in its ID3v1.1 block, and a few
// silent MPEG audio frames; shown right with --charset CP932.
std::vector<std::uint8_t> BuildShiftJisFile();

}  // namespace samples
