// SPDX-License-Identifier: MIT
#include "PictureTypeName.h"

#include <array>
#include <string_view>

namespace readerviews {

// Turns a picture type number into its ID3v2 name by using the number as an index into a fixed
// table, so the order of the table's entries is its meaning.
std::string PictureTypeName(int type) {
  static constexpr std::array<std::string_view, 21> kNames = {
      "Other", "32x32 pixels 'file icon' (PNG only)", "Other file icon", "Cover (front)", "Cover (back)",
      "Leaflet page", "Media (e.g. label side of CD)", "Lead artist/lead performer/soloist", "Artist/performer",
      "Conductor", "Band/Orchestra", "Composer", "Lyricist/text writer", "Recording Location",
      "During recording", "During performance", "Movie/video screen capture", "A bright coloured fish",
      "Illustration", "Band/artist logotype", "Publisher/Studio logotype"};
  // The sign is tested before the cast, which would make a negative number huge. 3 gives "Cover
  // (front)"; 21, one past the table, gives "type 21".
  if (type >= 0 && static_cast<std::size_t>(type) < kNames.size()) return std::string(kNames[type]);
  return "type " + std::to_string(type);
}

}  // namespace readerviews
