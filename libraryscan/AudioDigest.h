// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "LayoutNode.h"

namespace libraryscan {

// What the audio of a file is, apart from its tags: two files with the same digest hold the
// same audio whatever their tags say.
struct AudioDigest {
  bool Present = false;        // the layout found MPEG audio
  std::uint64_t Offset = 0;    // of the first frame
  std::uint64_t Length = 0;    // from the first frame to the blocks at the end
  std::uint64_t Frames = 0;    // frames walked header to header from the first
  std::uint64_t Samples = 0;   // per channel, in the frames walked
  std::uint32_t SampleRate = 0;  // of the first frame
  std::uint64_t Hash = 0;      // FNV-1a of all Length bytes

  std::uint64_t Milliseconds() const { return SampleRate == 0 ? 0 : Samples * 1000 / SampleRate; }
  bool SameAudio(const AudioDigest& other) const {
    return Present == other.Present && Length == other.Length && Frames == other.Frames && Hash == other.Hash;
  }
};

// The digest of the layout's audio node; not Present when it has none.
AudioDigest DigestAudio(const taglayout::Layout& layout);

}  // namespace libraryscan
