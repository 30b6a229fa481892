// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "AudioStart.h"
#include "CodePage.h"
#include "Draft.h"
#include "DurationLedger.h"
#include "FileLayout.h"

namespace taglayout {

// How many frames an audio node shows before one More node stands for the rest, and how
// many each unfolding lays out (from the window that LayoutStore::Windows names for it).
inline constexpr std::uint64_t kFramesShown = 1000;

// The audio from its first header to end. A confirmed start gets a summary (the first
// child), its frames, the junk between them and the tags inside it, the frames after the
// first kFramesShown folded into one More node; an unconfirmed one gets its header alone.
// tags holds what the file's tags say of its duration.
Draft LayOutAudio(LayoutStore& store, std::span<const std::uint8_t> file, const mpegaudio::AudioStart& start,
                  std::uint64_t end, const mpegaudio::TagDurations& tags, const DeclaredNameLookup& declaredName,
                  tagread::CodePage page);

}  // namespace taglayout
