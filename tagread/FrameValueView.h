// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "TagWalk.h"

namespace tagread {

// How a frame's shown text is made from its stored bytes.
enum class ValueForm {
  Empty,      // nothing
  Latin1,     // byte for byte, zero bytes as full stops
  Utf8,       // zero bytes as full stops, each maximal ill-formed part as U+FFFD
  Utf16,      // one UTF-16 string (AppendUtf16)
  Utf16Pair,  // two UTF-16 strings joined by a full stop, the second after the first's terminator
};

// The Encoding column's text: a fixed label, or one made for an unknown encoding byte.
class EncodingLabel {
 public:
  EncodingLabel() = default;
  explicit EncodingLabel(std::string_view text);
  std::string_view Text() const { return {Chars, Length}; }

 private:
  char Chars[24] = {};
  std::size_t Length = 0;
};

struct FrameValueView {
  EncodingLabel Encoding;
  ValueForm Form = ValueForm::Empty;
  std::span<const std::uint8_t> Bytes;  // what Form turns into the Attribute
  bool ByteForByte = false;             // Bytes are a text stored in no declared encoding (encoding 0)
};

// What DecodeFrameValue makes of the first windowLength (0 to 1023) bytes of window, without
// making it: the window is left as it is.
FrameValueView ViewFrameValue(std::string_view id, const BodyWindow& window, std::size_t windowLength);

}  // namespace tagread
