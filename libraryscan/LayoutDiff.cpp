// SPDX-License-Identifier: MIT
#include "LayoutDiff.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace libraryscan {
namespace {

// Compares two parsed layouts and puts the result into words. PartsOf flattens the tag blocks of
// each side into parts with names, DiffLayouts pairs the parts by name, and a pair whose bytes
// differ goes through FieldChanges, which pairs its children by label in the same way. Until the
// diff is built, the pairing works on pointers into the two layouts, so both must stay unchanged
// during the call. DiffText then needs only the finished LayoutDiff.
bool IsTagBlock(taglayout::NodeKind kind) {
  using taglayout::NodeKind;
  return kind == NodeKind::Id3v2 || kind == NodeKind::Apev2 || kind == NodeKind::Lyrics3 || kind == NodeKind::Id3v1;
}

// Both ends are given, so parts of unequal length compare as different instead of one being read
// past its end.
bool SameBytes(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  return std::equal(a.Bytes.begin(), a.Bytes.end(), b.Bytes.begin(), b.Bytes.end());
}

// The value is copied into a string of its own, so the side keeps its text apart from the node.
PartSide SideOf(const taglayout::LayoutNode& node) {
  return {node.Offset, node.Length, std::string(node.Value)};
}

// "TXXX" for the first of a label, "TXXX:2" for the second.
std::string Numbered(const std::string& label, std::size_t ordinal) {
  return ordinal == 1 ? label : label + ":" + std::to_string(ordinal);
}

// The children of node, each under its label numbered among its kind.
std::vector<std::pair<std::string, const taglayout::LayoutNode*>> Keyed(const taglayout::LayoutNode& node,
                                                                        const std::string& prefix) {
  std::vector<std::pair<std::string, const taglayout::LayoutNode*>> keyed;
  std::map<std::string, std::size_t> seen;
  for (const taglayout::LayoutNode& child : node.Children)
    keyed.emplace_back(prefix + Numbered(child.Label, ++seen[child.Label]), &child);
  return keyed;
}

// Every part of every tag block, under a name unique in its file: a second tag of the same
// kind is "id3v2#2".
std::vector<std::pair<std::string, const taglayout::LayoutNode*>> PartsOf(const taglayout::Layout& layout) {
  std::vector<std::pair<std::string, const taglayout::LayoutNode*>> parts;
  std::map<std::string, std::size_t> blocks;
  for (const taglayout::LayoutNode& block : layout.Root.Children) {
    if (!IsTagBlock(block.Kind)) continue;
    const std::string kind(taglayout::KindName(block.Kind));
    // Counted by kind, so a block of another kind in between does not change the number.
    const std::size_t ordinal = ++blocks[kind];
    const std::string prefix = (ordinal == 1 ? kind : kind + "#" + std::to_string(ordinal)) + " ";
    // A block without children still takes part in the comparison, as one part under its own
    // label.
    if (block.Children.empty()) {
      parts.emplace_back(prefix + block.Label, &block);
      continue;
    }
    for (auto& part : Keyed(block, prefix)) parts.push_back(std::move(part));
  }
  return parts;
}

// Stops at the end of the shorter side: for 5 bytes that begin a field of 8 the result is 5, which
// DiffText takes as the sign that only the lengths differ.
std::uint64_t FirstDifference(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  const auto [at, ignored] = std::mismatch(a.Bytes.begin(), a.Bytes.end(), b.Bytes.begin(), b.Bytes.end());
  return static_cast<std::uint64_t>(at - a.Bytes.begin());
}

// A null node means that side lacks the field: its PartSide keeps the defaults, and
// FirstDifferentByte stays 0. Callers pass at least one node.
FieldChange Change(const std::string& label, const taglayout::LayoutNode* a, const taglayout::LayoutNode* b) {
  FieldChange change;
  change.Label = label;
  change.InA = a != nullptr;
  change.InB = b != nullptr;
  if (a) change.A = SideOf(*a);
  if (b) change.B = SideOf(*b);
  if (a && b) change.FirstDifferentByte = FirstDifference(*a, *b);
  return change;
}

// The fields of two parts that differ; a part without fields is its own one field.
std::vector<FieldChange> FieldChanges(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  std::vector<FieldChange> changes;
  // With no fields on one side there is nothing to pair, so the two parts are compared whole, as a
  // single entry.
  if (a.Children.empty() || b.Children.empty()) {
    changes.push_back(Change("bytes", &a, &b));
    return changes;
  }
  const auto fieldsA = Keyed(a, "");
  const auto fieldsB = Keyed(b, "");
  // Serves for lookup and as the record of what is still unmatched: each match is erased, so what
  // remains after the first loop is only in B.
  std::map<std::string, const taglayout::LayoutNode*> inB(fieldsB.begin(), fieldsB.end());
  for (const auto& [label, field] : fieldsA) {
    const auto match = inB.find(label);
    if (match == inB.end()) {
      changes.push_back(Change(label, field, nullptr));
      continue;
    }
    // Equal fields add no entry but are erased below all the same, or they would be listed as only
    // in B.
    if (!SameBytes(*field, *match->second))
      changes.push_back(Change(label, field, match->second));
    inB.erase(match);
  }
  // Goes through the vector and not the map, whose order is alphabetical, to keep the fields in
  // B's order.
  for (const auto& [label, field] : fieldsB)
    if (inB.contains(label)) changes.push_back(Change(label, nullptr, field));
  return changes;
}


std::string Place(const PartSide& side) {
  return "at " + std::to_string(side.Offset) + ", " + std::to_string(side.Length) + " bytes";
}

std::string AudioLine(const AudioDigest& audio) {
  if (!audio.Present) return "no audio";
  // Room for 16 hex digits, zeros in front included, and the closing null.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(audio.Hash));
  // Cut to tenths, not rounded: 61987 ms gives 61 and 987 / 100 = 9, shown as "61.9 s".
  const std::uint64_t ms = audio.Milliseconds();
  return std::to_string(audio.Frames) + " frames, " + std::to_string(ms / 1000) + "." +
         std::to_string(ms % 1000 / 100) + " s, " + std::to_string(audio.Length) + " bytes, hash " + hash;
}

}  // namespace

// Places do not count, so a part that only moved is still the same. Two files without tags have no
// parts and so have the same tags.
bool LayoutDiff::SameTags() const {
  return std::all_of(Parts.begin(), Parts.end(), [](const PartChange& part) { return part.State == PartState::Same; });
}

LayoutDiff DiffLayouts(const taglayout::Layout& a, const taglayout::Layout& b) {
  LayoutDiff diff;
  const auto partsA = PartsOf(a);
  const auto partsB = PartsOf(b);
  std::map<std::string, const taglayout::LayoutNode*> inB(partsB.begin(), partsB.end());
  // State starts as Same and stays so when the name is found and the bytes are equal.
  for (const auto& [name, part] : partsA) {
    PartChange change;
    change.Name = name;
    change.A = SideOf(*part);
    const auto match = inB.find(name);
    if (match == inB.end()) {
      change.State = PartState::OnlyInA;
    } else {
      change.B = SideOf(*match->second);
      // The bytes of the whole part decide its state; the fields only tell where the difference
      // lies.
      if (!SameBytes(*part, *match->second)) {
        change.State = PartState::Different;
        change.Fields = FieldChanges(*part, *match->second);
      }
      inB.erase(match);
    }
    diff.Parts.push_back(std::move(change));
  }
  // Only unmatched names are left in inB; walking partsB lists them in B's order.
  for (const auto& [name, part] : partsB) {
    if (!inB.contains(name)) continue;
    PartChange change;
    change.State = PartState::OnlyInB;
    change.Name = name;
    change.B = SideOf(*part);
    diff.Parts.push_back(std::move(change));
  }
  diff.AudioA = DigestAudio(a);
  diff.AudioB = DigestAudio(b);
  return diff;
}

std::string DiffText(const LayoutDiff& diff, const ShownText& shown) {
  // The quotes are put on after shown has run, so it sees the bare value.
  const auto quoted = [&](const std::string& value) { return "\"" + shown(value) + "\""; };
  std::string text;
  // Equal parts get no line of their own, only this count.
  std::size_t same = 0;
  for (const PartChange& part : diff.Parts) {
    switch (part.State) {
      case PartState::Same:
        ++same;
        break;
      case PartState::OnlyInA:
        text += "only in A: " + shown(part.Name) + " " + Place(part.A) + "\n";
        break;
      case PartState::OnlyInB:
        text += "only in B: " + shown(part.Name) + " " + Place(part.B) + "\n";
        break;
      case PartState::Different:
        text += "differs:   " + shown(part.Name) + " " + Place(part.A) + " / " + Place(part.B) + "\n";
        // FirstDifferentByte counts from the field's start, and the text gives places in each
        // file: fields at 120 and 340 that differ from byte 3 on read "bytes differ from 123 /
        // 343".
        for (const FieldChange& field : part.Fields) {
          text += "    " + shown(field.Label) + ": ";
          if (!field.InB)
            text += "only in A, " + quoted(field.A.Value) + " " + Place(field.A);
          else if (!field.InA)
            text += "only in B, " + quoted(field.B.Value) + " " + Place(field.B);
          else if (field.FirstDifferentByte == std::min(field.A.Length, field.B.Length))
            // One is the start of the other: only the lengths tell them apart.
            text += quoted(field.A.Value) + " / " + quoted(field.B.Value) + ", " + std::to_string(field.A.Length) +
                    " / " + std::to_string(field.B.Length) + " bytes";
          else
            text += quoted(field.A.Value) + " / " + quoted(field.B.Value) + ", bytes differ from " +
                    std::to_string(field.A.Offset + field.FirstDifferentByte) + " / " +
                    std::to_string(field.B.Offset + field.FirstDifferentByte);
          text += "\n";
        }
        break;
    }
  }
  text += "same:      " + std::to_string(same) + (same == 1 ? " part\n" : " parts\n");
  // When the audio matches, one digest line stands for both files.
  if (diff.SameAudio()) {
    text += "audio:     same, " + AudioLine(diff.AudioA) + "\n";
  } else {
    text += "audio A:   " + AudioLine(diff.AudioA) + "\n";
    text += "audio B:   " + AudioLine(diff.AudioB) + "\n";
  }
  // Audio and tags are judged apart, so each of the four combinations can appear.
  text += std::string(diff.SameAudio() ? "same audio, " : "different audio, ") +
          (diff.SameTags() ? "same tags\n" : "different tags\n");
  return text;
}

}  // namespace libraryscan
