// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace cli {

// The text as a terminal may safely be shown it: C0 controls and DEL become \xNN, C1
// controls \u00NN, and a byte that is not part of valid UTF-8 becomes \xNN. All else stays.
std::string EscapeControls(std::string_view text);

// As EscapeControls, appending to out.
void AppendEscapedControls(std::string_view text, std::string& out);

// DisplayWidth(EscapeControls(text)), without building the escaped text.
std::size_t EscapedWidth(std::string_view text);

// As AppendEscapedControls and EscapedWidth for text known to be valid UTF-8, as the reader
// makes every text of a record: no check of it.
void AppendEscapedValidControls(std::string_view valid, std::string& out);
std::size_t ValidEscapedWidthOf(std::string_view valid);

// The most bytes PutEscapedValidControls writes for valid text of this length.
constexpr std::size_t EscapedValidRoom(std::size_t length) { return 4 * length + 8; }

// As AppendEscapedValidControls, writing at p, which has EscapedValidRoom(valid.size())
// bytes of room; returns the end.
char* PutEscapedValidControls(std::string_view valid, char* p);

// Terminal columns of valid UTF-8 text: East Asian wide and fullwidth characters (emoji of
// presentation style among them, by the Unicode data in WideCharacters.h) take two,
// combining marks none, every other character one.
std::size_t DisplayWidth(std::string_view text);

// A line width that cuts nothing.
inline constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();

// What KeptBeforeCut returns for a line that fits.
inline constexpr std::size_t kLineFits = std::numeric_limits<std::size_t>::max();

// The bytes of line (escaped, so valid UTF-8, without its '\n') that stay when it is cut to
// width columns (not kWholeLines) for an ellipsis to follow, or kLineFits. Looks no further
// than the first character past width.
std::size_t KeptBeforeCut(std::string_view line, std::size_t width);

// Cuts the line that starts at out[start] (escaped, so valid UTF-8, ending in '\n') to
// width columns, its last column an ellipsis; a character wider than the room left stays
// out whole. kWholeLines leaves the line as it is.
void CutLine(std::string& out, std::size_t start, std::size_t width);

}  // namespace cli
