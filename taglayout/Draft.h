// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LayoutNode.h"

namespace taglayout {

// A node being built with the findings about it and below it, their paths relative to it.
struct Draft {
  LayoutNode Node;
  std::vector<Finding> Findings;

  Draft(NodeKind kind, std::string label, std::uint64_t offset, std::uint64_t length, std::string value = {}) {
    Node.Kind = kind;
    Node.Label = std::move(label);
    Node.Offset = offset;
    Node.Length = length;
    Node.Value = std::move(value);
  }

  std::uint64_t End() const { return Node.Offset + Node.Length; }

  // A finding about this node.
  void Flag(std::string text) { Findings.push_back({Node.Offset, NewPath(), std::move(text)}); }

  // A finding about the child at index.
  void FlagChild(std::size_t index, std::string text) {
    std::vector<std::size_t> path = NewPath();
    path.push_back(index);
    Findings.push_back({Node.Children[index].Offset, std::move(path), std::move(text)});
  }

  // Appends a child; its index.
  std::size_t Add(LayoutNode child) {
    Node.Children.push_back(std::move(child));
    return Node.Children.size() - 1;
  }

  // Built in place: most nodes are fields added this way.
  std::size_t Add(NodeKind kind, std::string label, std::uint64_t offset, std::uint64_t length,
                  std::string value = {}) {
    LayoutNode& child = Node.Children.emplace_back();
    child.Kind = kind;
    child.Label = std::move(label);
    child.Offset = offset;
    child.Length = length;
    child.Value = std::move(value);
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
  // Room for the indices that the adopting parents put in front, so none has to move it.
  static std::vector<std::size_t> NewPath() {
    std::vector<std::size_t> path;
    path.reserve(kPathRoom);
    return path;
  }
  static constexpr std::size_t kPathRoom = 4;
};

}  // namespace taglayout
