// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "AudioWalk.h"
#include "Draft.h"
#include "DurationLedger.h"

namespace taglayout {

// The audio's summary as one node of no length at offset: its value a readable line, its
// children each figure as a field (version, layer, mode, rate, bitrate, frames, encoder, the
// duration ledger), so that a script reads them without walking frames.
Draft LayOutAudioSummary(LayoutStore& store, std::uint64_t offset, const mpegaudio::AudioSummary& walk,
                         const mpegaudio::DurationLedger& ledger);

}  // namespace taglayout
