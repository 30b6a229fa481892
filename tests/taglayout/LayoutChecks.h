// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "LayoutNode.h"

namespace layouttest {

// Every node lies inside its parent, its children in order without overlap, and its Bytes
// are its stretch of file.
inline void ExpectSoundTree(const taglayout::LayoutNode& node, std::span<const std::uint8_t> file,
                            const std::string& where = "root") {
  ASSERT_LE(node.Offset, file.size()) << where;
  ASSERT_LE(node.Length, file.size() - node.Offset) << where;
  EXPECT_EQ(node.Bytes.data(), file.data() + node.Offset) << where;
  EXPECT_EQ(node.Bytes.size(), node.Length) << where;
  std::uint64_t next = node.Offset;
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    const taglayout::LayoutNode& child = node.Children[i];
    const std::string childWhere = where + "/" + std::to_string(i) + " " + child.Label;
    EXPECT_GE(child.Offset, next) << childWhere;
    EXPECT_LE(child.Offset + child.Length, node.Offset + node.Length) << childWhere;
    next = child.Offset + child.Length;
    ExpectSoundTree(child, file, childWhere);
  }
}

}  // namespace layouttest
