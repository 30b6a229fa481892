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
// many each expansion lays out.
inline constexpr std::uint64_t kFramesShown = 1000;

// The audio from its first header to end. A confirmed start gets a summary (the first
// child), its frames, the junk between them and the tags inside it, the frames after the
// first kFramesShown folded into one More node; an unconfirmed one gets its header alone.
// tags holds what the file's tags say of its duration.
Draft LayOutAudio(LayoutStore& store, std::span<const std::uint8_t> file, const mpegaudio::AudioStart& start,
                  std::uint64_t end, const mpegaudio::TagDurations& tags, const DeclaredNameLookup& declaredName,
                  tagread::CodePage page);

// Frames [first, first + count) of the audio that starts at audioOffset and ends at end,
// with the junk and the tags after each, as the children of Node; one More node for the
// frames after them. NextFrame is where the next expansion starts.
struct AudioFrameSlice {
  Draft Node;
  std::uint64_t NextFrame = 0;
};
AudioFrameSlice LayOutAudioFrames(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t audioOffset,
                                  std::uint64_t end, std::uint64_t first, std::uint64_t count,
                                  const DeclaredNameLookup& declaredName, tagread::CodePage page);

}  // namespace taglayout
