// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ByteTexts.h"
#include "CodePage.h"
#include "GuessDecoding.h"

namespace charsetguess {

// For each offered page, in the order of kCodePageNames, what reading one file's texts in it
// costs: how implausible the texts it decodes are as titles and names, its faults, a little
// for pages other than the default, less the vote of uchardet where it could tip the
// choice. The likeliest page costs least; the costs of a folder's files add up.
using PageCostList = std::array<double, tagread::kCodePageNames.size()>;

// One file's texts as a guess weighs them, found once for every step of it: which bytes
// above 0x7F they hold, whether they are UTF-8, and the texts weighed.
class WeighedFile {
 public:
  explicit WeighedFile(const tagread::ByteTextList& texts);
  WeighedFile(const WeighedFile&) = delete;
  WeighedFile& operator=(const WeighedFile&) = delete;
  ~WeighedFile();

  // The first bytes of the texts with a byte above 0x7F: a text that another weighed begins
  // with is left out, and a long one is cut.
  struct Text {
    std::span<const std::uint8_t> Bytes;
    bool Cut;  // its last character may be cut short
  };

  const tagread::ByteTextList& Texts() const { return All; }
  const std::vector<Text>& Weighed() const { return Kept; }
  // Which of the bytes 0x80 to 0xFF the texts hold, all of them.
  const HighByteSet& HighBytes() const { return High; }
  bool HoldsHighBytes() const { return High.any(); }
  // True when the texts that hold bytes above 0x7F are all UTF-8, a last character cut
  // short in a full ID3v1 field aside, and there is one.
  bool IsUtf8() const { return Utf8; }

 private:
  const tagread::ByteTextList& All;
  std::vector<Text> Kept;
  HighByteSet High;
  bool Utf8 = false;
};

// The costs for the file's texts; all zero when none holds a byte above 0x7F.
PageCostList PageCosts(const WeighedFile& file);

// The page that costs least, the first offered of those that cost the same.
tagread::CodePage CheapestPage(const PageCostList& costs);

}  // namespace charsetguess
