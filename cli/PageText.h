// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CodePage.h"
#include "EscapedValue.h"

namespace cli {

// A text stored byte for byte, written escaped as a writer escapes in the page it is shown
// in: its room is known before it is written, so a text that needs decoding is decoded
// when its room is asked for, and kept until it is written.
class PageText {
 public:
  explicit PageText(Escaping escaping) : EscapedAs(escaping) {}

  void SetPage(tagread::CodePage page) { Page = page; }
  // The most bytes Put writes for bytes.
  std::size_t Room(std::span<const std::uint8_t> bytes);
  // Writes the bytes last measured by Room at p; returns the end.
  char* Put(std::span<const std::uint8_t> bytes, char* p) const;
  // Lets go of the storage, as after memory ran out.
  void Release();

 private:
  Escaping EscapedAs;
  tagread::CodePage Page;
  std::vector<std::uint8_t> Scratch;
  std::string Shown;  // the text in Page
  bool FromBytes = false;  // escaped from its bytes, not from Shown
};

}  // namespace cli
