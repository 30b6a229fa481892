// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "ReaderEvidence.h"

namespace readerviews {

// One line: {"path", "readers": [{"reader", "version", "used_by", "status", "fields": {NAME:
// {"value", "sources": [{"tag", "frame", "node_offset", "node"}], "derived"}}}], "findings"}.
// A field a reader does not show is left out of its "fields".
void AppendPlayersJson(std::string_view path, const PlayersEvidence& evidence, std::string& out);

}  // namespace readerviews
