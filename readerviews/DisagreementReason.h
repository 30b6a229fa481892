// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "LayoutNode.h"
#include "ReaderEvidence.h"

namespace readerviews {

// Readers that show a field alike: their names, "TagLib and GStreamer", and what they show.
struct ShownAlike {
  std::string Names;
  bool Plural = false;
  const FieldEvidence* Shown = nullptr;
};

// Why the groups show the field differently, as the layout tells it: a tag after bytes that
// are no tag, a second ID3v2 tag, ID3v1 filling what ID3v2 lacks, APEv2 preferred to ID3v1,
// the same bytes decoded two ways. Empty when the layout shows no reason.
std::string DisagreementReason(Field about, const std::vector<ShownAlike>& groups, const taglayout::Layout& layout);

}  // namespace readerviews
