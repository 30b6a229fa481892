// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "CodePageChoice.h"
#include "CodePageGuess.h"
#include "TagReader.h"

namespace cli {

// The pages that show the byte-for-byte texts of the files an inspection lays out, one
// after another, with one reader for all of them, so that the declared list is read again
// only when it has changed.
class InspectCodePage {
 public:
  explicit InspectCodePage(tagread::CodePageChoice choice);
  InspectCodePage(const InspectCodePage&) = delete;
  InspectCodePage& operator=(const InspectCodePage&) = delete;

  // The page for the file at path, whose bytes are mapped already: the chosen one, or under
  // Auto the guess that the listing makes from the texts the reader keeps of the same file,
  // read from those bytes and not from the file again (ISO-8859-1 when the reader cannot
  // read them). Raises what the reader raises.
  charsetguess::ResolvedCodePage For(const std::string& path, std::span<const std::uint8_t> bytes);

 private:
  tagread::CodePageChoice Choice;
  std::string ListPath;
  std::string BytesPath;  // the path whose opening gives Bytes
  std::span<const std::uint8_t> Bytes;
  tagread::TagReader Reader;
  tagread::RecordList Records;
};

}  // namespace cli
