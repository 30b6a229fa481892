// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ReaderFields.h"

namespace readerviews {

// What GStreamer's discoverer gives a player: the merged tag list of the file and the
// duration its parser reports.
ReaderFields ReadWithGstreamer(const std::string& path);

}  // namespace readerviews
