// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace readerviews {

// The picture a reader hands a player: the first it lists, as players take it.
struct ReaderCover {
  std::string Type;    // the picture type as the reader names it; empty when it gives none
  std::string Format;  // as the reader labels it: a MIME type or a codec name
  std::uint64_t Bytes = 0;
  std::uint32_t Width = 0, Height = 0;  // 0 when neither the reader nor the bytes give it
  std::uint64_t Count = 0;              // how many pictures the reader lists
};

// What one reader shows for a file, as a reader child reports it to the helper.
struct ReaderFields {
  std::string Version;
  std::string Problem;  // why the reader gave nothing for the file; empty when it read it
  // By field name ("title", "album_artist", ...): each value the reader gives, in its order.
  std::map<std::string, std::vector<std::string>> Values;
  std::optional<ReaderCover> Cover;
  std::optional<double> Seconds;  // the duration
  std::string DurationHow;        // how the reader came to it
};

// The child's one JSON object: {"version", "problem", "fields", "cover", "duration"}.
std::string FieldsJson(const ReaderFields& fields);

}  // namespace readerviews
