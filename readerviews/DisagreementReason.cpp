// SPDX-License-Identifier: MIT
#include "DisagreementReason.h"

#include <functional>

namespace readerviews {
namespace {

// The root child that holds a value's first source: its tag.
const taglayout::LayoutNode* SourceTag(const FieldEvidence& shown, const taglayout::Layout& layout) {
  // Null stands for a value with no traceable source. The rules rely on that, so they test for
  // null before they look at a tag.
  if (shown.Sources.empty() || shown.Sources.front().NodePath.empty()) return nullptr;
  // The first step of a node path is an index into the root's children: a path of {1, 4} lies in
  // the second child. An index past the end gives null rather than a bad reference.
  const std::size_t index = shown.Sources.front().NodePath.front();
  return index < layout.Root.Children.size() ? &layout.Root.Children[index] : nullptr;
}

// Takes null, so a rule can ask about a missing tag without a check of its own.
bool Is(const taglayout::LayoutNode* tag, taglayout::NodeKind kind) { return tag != nullptr && tag->Kind == kind; }

// Returns the first match in child order, or null. For ID3v2 this fixes which tag counts as the
// first one in the rules below.
const taglayout::LayoutNode* FindTag(const taglayout::Layout& layout, taglayout::NodeKind kind) {
  for (const taglayout::LayoutNode& tag : layout.Root.Children)
    if (tag.Kind == kind) return &tag;
  return nullptr;
}

// The ID3v2 tag other than the first that one of the value's sources lies in.
const taglayout::LayoutNode* SecondId3v2Source(const FieldEvidence& shown, const taglayout::Layout& layout,
                                               const taglayout::LayoutNode* first) {
  // Looks at every source, not just the front one, since a reader may merge values from both tags.
  for (const ValueSource& source : shown.Sources) {
    if (source.NodePath.empty() || source.NodePath.front() >= layout.Root.Children.size()) continue;
    const taglayout::LayoutNode& tag = layout.Root.Children[source.NodePath.front()];
    // Tags are told apart by address, so first must point into this same layout, as FindTag's
    // result does.
    if (tag.Kind == taglayout::NodeKind::Id3v2 && &tag != first) return &tag;
  }
  return nullptr;
}

// Picks the verb by the group's number: "TagLib" gets "reads", "TagLib and GStreamer" gets "read".
std::string Verb(const ShownAlike& group, const char* one, const char* many) {
  return group.Names + " " + (group.Plural ? many : one);
}

}  // namespace

std::string DisagreementReason(Field about, const std::vector<ShownAlike>& groups, const taglayout::Layout& layout) {
  const taglayout::LayoutNode* firstId3v2 = FindTag(layout, taglayout::NodeKind::Id3v2);
  const taglayout::LayoutNode* ape = FindTag(layout, taglayout::NodeKind::Apev2);
  // Each rule over every pair of groups before the next rule: the first that fits names the cause.
  const auto pairs = [&](const auto& rule) -> std::string {
    // Pairs are ordered, so two groups are tried as (1, 2) and then as (2, 1), and a rule need
    // only test one direction. Fewer than two groups give no pair and an empty reason. Each
    // group's Shown must be set, as it is dereferenced here unchecked.
    for (const ShownAlike& a : groups)
      for (const ShownAlike& b : groups)
        if (&a != &b)
          if (std::string reason = rule(a, b, SourceTag(*a.Shown, layout), SourceTag(*b.Shown, layout)); !reason.empty())
            return reason;
    return "";
  };
  using Node = const taglayout::LayoutNode*;
  // The order matters, since a file can fit several rules and only the first text is returned. The
  // lambdas hold references to this call's arguments and locals, so the list must not outlive the
  // call.
  const std::vector<std::function<std::string(const ShownAlike&, const ShownAlike&, Node, Node)>> rules = {
      [&](const ShownAlike& a, const ShownAlike& b, Node aTag, Node bTag) -> std::string {
        // Fits only when a reads the first ID3v2 tag, that tag does not start the file, and b's
        // value comes from elsewhere or from nowhere.
        if (aTag == nullptr || aTag != firstId3v2 || aTag->Offset == 0 || bTag == aTag) return "";
        return "the ID3v2 tag starts at byte " + std::to_string(aTag->Offset) + ", after bytes that are no tag: " +
               Verb(a, "finds it there", "find it there") + ", " + Verb(b, "does not", "do not");
      },
      [&](const ShownAlike& a, const ShownAlike& b, Node, Node) -> std::string {
        const Node second = SecondId3v2Source(*a.Shown, layout, firstId3v2);
        // If both groups read the second tag, it cannot explain the difference.
        if (second == nullptr || SecondId3v2Source(*b.Shown, layout, firstId3v2) != nullptr) return "";
        return "the file holds two ID3v2 tags: " + Verb(a, "reads", "read") + " the second one too, " +
               Verb(b, "does not", "do not");
      },
      [&](const ShownAlike& a, const ShownAlike& b, Node aTag, Node bTag) -> std::string {
        // The other group must show an ID3v1 value or one without a source; a value from ID3v2 has
        // another cause.
        if (!Is(aTag, taglayout::NodeKind::Apev2) || !(bTag == nullptr || Is(bTag, taglayout::NodeKind::Id3v1))) return "";
        return Verb(a, "prefers", "prefer") + " the APEv2 tag to the ID3v1 block; " +
               Verb(b, "does not read APEv2", "do not read APEv2");
      },
      [&](const ShownAlike& a, const ShownAlike& b, Node aTag, Node) -> std::string {
        // Here b must lack the field altogether; two differing values are left to the last rule.
        if (!Is(aTag, taglayout::NodeKind::Id3v1) || b.Shown->Present) return "";
        // ID3v2 is tested before APEv2, so a file with both tags gets the ID3v2 explanation.
        if (firstId3v2 != nullptr)
          return Verb(a, "fills", "fill") + " the field from the ID3v1 block where the ID3v2 tag has none; " +
                 Verb(b, "keeps", "keep") + " to the ID3v2 tag";
        if (ape != nullptr)
          return Verb(b, "reads", "read") + " the APEv2 tag in place of the ID3v1 block, and it lacks the field; " +
                 Verb(a, "reads", "read") + " the ID3v1 block";
        return "";
      },
      [&](const ShownAlike& a, const ShownAlike& b, Node aTag, Node bTag) -> std::string {
        // Both values must come from one and the same node, so that only its interpretation can
        // differ. The null test comes first because two missing tags would compare equal.
        if (aTag == nullptr || aTag != bTag || a.Shown->Sources.size() != 1 || b.Shown->Sources.size() != 1 ||
            a.Shown->Sources[0].NodeOffset != b.Shown->Sources[0].NodeOffset)
          return "";
        if (about == Field::Cover) return "the same picture, its format taken from its label by some and from its bytes by others";
        // Only ID3v1 gets this text; equal sources in another kind of tag leave the reason empty.
        if (Is(aTag, taglayout::NodeKind::Id3v1))
          return "the same bytes, decoded two ways: ID3v1 names no encoding, and " + Verb(b, "takes", "take") +
                 " valid UTF-8 as UTF-8";
        return "";
      },
  };
  for (const auto& rule : rules)
    if (std::string reason = pairs(rule); !reason.empty()) return reason;
  return "";
}

}  // namespace readerviews
