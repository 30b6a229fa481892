// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ReaderFields.h"

namespace readerviews {

// What libavformat gives a player after avformat_open_input and avformat_find_stream_info:
// the container's metadata, then the audio stream's for a key the container lacks, the
// attached picture and the estimated duration.
ReaderFields ReadWithFfmpeg(const std::string& path);

}  // namespace readerviews
