// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

#include "DurationLedger.h"
#include "LayoutNode.h"

namespace taglayout {

// What the ID3v2 tags laid out under root say of the duration: TLEN, and the delay,
// padding and sample count of a COMM iTunSMPB.
mpegaudio::TagDurations ReadTagDurations(const LayoutNode& root);

// What one frame of such a tag adds to durations, from its ID, how many children it has and
// the values of its last two (beforeLast unused when it has one).
void ReadFrameDurations(std::string_view id, std::size_t childCount, std::string_view last, std::string_view beforeLast,
                        mpegaudio::TagDurations& durations);

}  // namespace taglayout
