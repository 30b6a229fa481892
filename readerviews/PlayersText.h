// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "ReaderEvidence.h"

namespace readerviews {

// The readers' view as text: for each reader its status, then one line a field, the value
// and where it came from; then the findings.
void AppendPlayersText(std::string_view path, const PlayersEvidence& evidence, std::string& out);

// "ID3v2.4 TIT2 at 10, ID3v1 title at 1000", or how a value came about.
std::string SourcesText(const FieldEvidence& field);

}  // namespace readerviews
