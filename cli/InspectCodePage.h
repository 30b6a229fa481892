// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "ByteTexts.h"
#include "CodePageChoice.h"
#include "CodePageGuess.h"
#include "ReusedByteTexts.h"

namespace cli {

// The texts that the listing's reader keeps of the file whose bytes these are, as its
// ReadTags gives them, records counted alike: the ID3v1 text fields up to their first zero
// byte, then for each frame of the list's walk the text of a text frame of encoding 0 in the
// window the list shows, its zero bytes full stops. Gathered into texts, cleared first.
void ListedByteTexts(std::span<const std::uint8_t> file, ReusedByteTexts& texts);

// The page that shows the byte-for-byte texts of a file an inspection lays out.
class InspectCodePage {
 public:
  explicit InspectCodePage(tagread::CodePageChoice choice) : Choice(choice) {}

  // The page for the file whose bytes are mapped: the chosen one, or under Auto the guess
  // that the listing makes from the texts its reader keeps of the same file (its ID3v1
  // fields, the windows of its frames of encoding 0), gathered from those bytes as the
  // list's walk takes them, without a record or a second reading.
  charsetguess::ResolvedCodePage For(std::span<const std::uint8_t> bytes);

 private:
  tagread::CodePageChoice Choice;
  ReusedByteTexts Texts;  // the last file's, their storage kept for the next
};

}  // namespace cli
