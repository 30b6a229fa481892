// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tagread {

inline constexpr std::size_t kMaxWindowLength = 1023;
// 1044 is the size the reader's behaviour was defined with. Every read into the window and
// every rewrite of it stays inside its first 1025 bytes, the longest window (1023) and the
// two terminator bytes that DecodeFrameValue writes just past it: the last 19 are spare room,
// not a bound to check.
inline constexpr std::size_t kBodyWindowSize = 1044;

using BodyWindow = std::array<std::uint8_t, kBodyWindowSize>;

// One frame as the walk found it, whole in the file.
struct WalkedFrame {
  std::string_view ID;    // four frame-ID characters
  std::string_view Name;  // the declared name of the ID
  std::uint32_t Size;     // as the header gives it
  BodyWindow& Window;     // the body's first WindowLength bytes; the sink may rewrite it
  std::size_t WindowLength;
  std::span<const std::uint8_t> Body;  // the whole body when bodies are read whole, else empty
  std::vector<std::uint8_t>* BodyStore;  // holds Body when it is longer than the window: the sink may take it
};

// Takes what a walk of one file's tags finds, in the order the rows show it: the ID3v1
// fields, then the ID3v2 frames. A sink that raises ends the walk.
class TagSink {
 public:
  virtual ~TagSink() = default;
  // An ID3v1 text field, up to its first zero byte (so never holding one), byte for byte.
  virtual void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) = 0;
  // An ID3v1 track or genre number, never 0.
  virtual void V1Number(std::string_view label, std::uint8_t value) = 0;
  // The frames begin, labelled "[v2.N]"; from here the walk ends with kReadOk unless it raises.
  virtual void FramesBegin(std::string_view versionLabel) = 0;
  virtual void Frame(const WalkedFrame& frame) = 0;
};

}  // namespace tagread
