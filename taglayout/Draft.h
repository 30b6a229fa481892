// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LayoutNode.h"

namespace taglayout {

// A node being built with the findings about it and below it, their paths relative to it.
// Its value, its children and the details they point at go into store; its bytes view into
// the store's bytes.
struct Draft {
  LayoutStore* Store;
  LayoutNode Node;
  std::vector<Finding> Findings;

  Draft(LayoutStore& store, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
        std::string_view value = {})
      : Store(&store), Node(&store.Memory) {
    Fill(Node, kind, label, offset, length, value);
  }

  std::uint64_t End() const { return Node.Offset + Node.Length; }

  // A finding about this node.
  void Flag(FindingKind kind, std::string text) {
    Findings.push_back({kind.Name, kind.Level, Node.Offset, NewPath(), std::move(text)});
  }

  // A finding about the child at index.
  void FlagChild(std::size_t index, FindingKind kind, std::string text) {
    std::vector<std::size_t> path = NewPath();
    path.push_back(index);
    Findings.push_back({kind.Name, kind.Level, Node.Children[index].Offset, std::move(path), std::move(text)});
  }

  // Appends a child built in place, in the store's memory; its index.
  std::size_t Add(NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
                  std::string_view value = {}) {
    Fill(Node.Children.emplace_back(&Store->Memory), kind, label, offset, length, value);
    return Node.Children.size() - 1;
  }

  // Appends a drafted child and takes over its findings.
  std::size_t Adopt(Draft&& child) {
    const std::size_t index = Node.Children.size();
    for (Finding& finding : child.Findings) {
      finding.NodePath.insert(finding.NodePath.begin(), index);
      Findings.push_back(std::move(finding));
    }
    Node.Children.push_back(std::move(child.Node));
    return index;
  }

 private:
  // A node's every field but its children, its bytes viewed in the store.
  void Fill(LayoutNode& node, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
            std::string_view value) const {
    node.Kind = kind;
    node.Label = label;
    node.Offset = offset;
    node.Length = length;
    node.Bytes = ViewOf(offset, length);
    node.Value = value;
  }

  std::span<const std::uint8_t> ViewOf(std::uint64_t offset, std::uint64_t length) const {
    return Store->Bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

  // Room for the indices that the adopting parents put in front, so none has to move it.
  static std::vector<std::size_t> NewPath() {
    std::vector<std::size_t> path;
    path.reserve(kPathRoom);
    return path;
  }
  static constexpr std::size_t kPathRoom = 4;
};

}  // namespace taglayout
