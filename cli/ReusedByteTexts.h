// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ByteTexts.h"

namespace cli {

// The byte-for-byte texts of one file at a time, gathered file after file without an
// allocation per text: the texts of the file before stay aside with their storage, to be
// filled again.
class ReusedByteTexts {
 public:
  // Past this many texts (of at most a window each) a file's storage is let go rather than
  // kept for the next file, so that what stays is a few hundred KB at most.
  static constexpr std::size_t kKeptTexts = 256;

  // Starts the next file's texts.
  void Clear() {
    if (List.size() > kKeptTexts) return Release();
    while (!List.empty()) {
      Spare.push_back(std::move(List.back()));
      List.pop_back();
    }
  }

  // A text of the record, empty, for the caller to fill.
  std::vector<std::uint8_t>& Add(std::size_t record) {
    if (Spare.empty()) {
      List.push_back({record, {}});
    } else {
      List.push_back(std::move(Spare.back()));
      Spare.pop_back();
      List.back().Record = record;
      List.back().Bytes.clear();
    }
    return List.back().Bytes;
  }

  const tagread::ByteTextList& Texts() const { return List; }

  // Lets go of every storage, as after memory ran out.
  void Release() {
    List = {};
    Spare = {};
  }

 private:
  tagread::ByteTextList List;
  tagread::ByteTextList Spare;  // the storage of texts gone, each with its bytes' room
};

}  // namespace cli
