// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "AudioDigest.h"
#include "LayoutNode.h"

namespace libraryscan {

// Where one side holds a part: the node's place and its shown value.
struct PartSide {
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
  std::string Value;
};

// A field of a frame present on both sides with other bytes, or on one side only.
struct FieldChange {
  std::string Label;
  bool InA = true, InB = true;
  PartSide A, B;
  std::uint64_t FirstDifferentByte = 0;  // from the field's start, when on both sides
};

enum class PartState { Same, Different, OnlyInA, OnlyInB };

// One part of a tag block, a frame, a header, the padding or an ID3v1 field, matched by
// its block, its label and how many of that label came before it.
struct PartChange {
  PartState State = PartState::Same;
  std::string Name;  // "id3v2 TIT2", "id3v2#2 TXXX:2", "id3v1 title"
  PartSide A, B;
  std::vector<FieldChange> Fields;  // for Different
};

struct LayoutDiff {
  std::vector<PartChange> Parts;  // A's parts in its order, then those only in B
  AudioDigest AudioA, AudioB;

  bool SameTags() const;
  bool SameAudio() const { return AudioA.SameAudio(AudioB); }
};

// Compares the tag blocks of two layouts part by part and their audio by its digest.
LayoutDiff DiffLayouts(const taglayout::Layout& a, const taglayout::Layout& b);

// The comparison as lines: the parts only in A or B and those that differ, with their
// fields; how many are the same; the audio; then one line that says it all, as "same
// audio, different tags". Names and values from the files go through shown, which makes
// them safe to show where they go: a terminal escapes their control characters.
using ShownText = std::function<std::string(std::string_view)>;
std::string DiffText(const LayoutDiff& diff, const ShownText& shown);

}  // namespace libraryscan
