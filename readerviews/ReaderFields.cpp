// SPDX-License-Identifier: MIT
#include "ReaderFields.h"

#include <cstdio>

#include "JsonText.h"

namespace readerviews {

// Writes one reader's result as a line of JSON, in the shape that BuildEvidence reads as a
// reader's "report". Version, problem and fields are written even when empty, while cover and
// duration appear only when they are set.
std::string FieldsJson(const ReaderFields& fields) {
  std::string out = "{\"version\":";
  AppendJsonString(fields.Version, out);
  out += ",\"problem\":";
  AppendJsonString(fields.Problem, out);
  out += ",\"fields\":{";
  bool first = true;
  for (const auto& [name, values] : fields.Values) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(name, out);
    out += ":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(values[i], out);
    }
    out += ']';
  }
  out += '}';
  if (fields.Cover) {
    const ReaderCover& cover = *fields.Cover;
    out += ",\"cover\":{\"type\":";
    AppendJsonString(cover.Type, out);
    out += ",\"format\":";
    AppendJsonString(cover.Format, out);
    // The sizes are written as plain numbers, including zeros; CoverEvidence takes a width of 0 as
    // unknown and then looks for the size in the layout.
    out += ",\"bytes\":" + std::to_string(cover.Bytes) + ",\"width\":" + std::to_string(cover.Width) +
           ",\"height\":" + std::to_string(cover.Height) + ",\"count\":" + std::to_string(cover.Count) + '}';
  }
  if (fields.Seconds) {
    char seconds[32];
    // Three decimals, the precision SecondsText shows: 245.70012 becomes 245.700.
    std::snprintf(seconds, sizeof seconds, "%.3f", *fields.Seconds);
    out += ",\"duration\":{\"seconds\":";
    out += seconds;
    out += ",\"how\":";
    AppendJsonString(fields.DurationHow, out);
    out += '}';
  }
  out += "}\n";
  return out;
}

}  // namespace readerviews
