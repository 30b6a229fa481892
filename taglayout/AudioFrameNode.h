// SPDX-License-Identifier: MIT
#pragma once

#include "AudioWalk.h"
#include "Draft.h"

namespace taglayout {

// One MPEG audio frame: its header, its CRC, its side information and its data; the first
// frame's Xing, Info or VBRI header with each of its fields and the LAME tag's.
Draft LayOutAudioFrame(LayoutStore& store, const mpegaudio::WalkedFrame& frame);

}  // namespace taglayout
