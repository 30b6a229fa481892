// SPDX-License-Identifier: MIT
#pragma once

#include "DurationLedger.h"
#include "LayoutNode.h"

namespace taglayout {

// What the ID3v2 tags laid out under root say of the duration: TLEN, and the delay,
// padding and sample count of a COMM iTunSMPB.
mpegaudio::TagDurations ReadTagDurations(const LayoutNode& root);

}  // namespace taglayout
