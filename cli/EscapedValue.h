// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "FrameValueView.h"

namespace cli {

// Where a shown text goes, which decides its escapes.
enum class Escaping {
  Json,      // as AppendJsonString escapes
  Terminal,  // as AppendEscapedControls escapes
};

// The most bytes PutEscapedValue writes for bytes of this length.
constexpr std::size_t EscapedValueRoom(std::size_t length) { return 6 * length + 16; }

// Writes at p the text that form makes of bytes (as the reader would decode it) escaped as
// escaping says, in one pass from the stored bytes, and returns the end. p has
// EscapedValueRoom(bytes.size()) bytes of room.
char* PutEscapedValue(tagread::ValueForm form, std::span<const std::uint8_t> bytes, Escaping escaping, char* p);

// True when no byte of text needs an escape for escaping, so that it is shown as it is, a
// column a byte: printable ASCII, and for JSON neither '"' nor '\\'.
bool IsPlainText(std::string_view text, Escaping escaping);

}  // namespace cli
