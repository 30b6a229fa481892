// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ReaderFields.h"

namespace readerviews {

// What TagLib's FileRef gives a player: its property map, the first ID3v2 picture, and the
// audio properties' length.
ReaderFields ReadWithTagLib(const std::string& path);

}  // namespace readerviews
