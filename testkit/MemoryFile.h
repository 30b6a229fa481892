// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "Id3Image.h"
#include "InputFile.h"

namespace testsupport {

// An InputFile in memory: Head at offset 0, Tail at the end, zero bytes between, so a
// file of any length costs only its two ends. Reads can be made short or made to fail.
class MemoryFile : public tagread::InputFile {
 public:
  explicit MemoryFile(Bytes head, std::uint64_t length = 0, Bytes tail = {})
      : Head(std::move(head)),
        Tail(std::move(tail)),
        FileLength(std::max<std::uint64_t>(length, Head.size() + Tail.size())) {}

  std::uint64_t Length() const override { return FileLength; }
  void Seek(std::uint64_t offsetFromStart) override { Pos = offsetFromStart; }
  std::uint64_t Position() const override { return Pos; }

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    ++ReadCalls;
    if (FaultAt && *FaultAt >= Pos && *FaultAt - Pos < buffer.size())
      throw std::system_error(EIO, std::generic_category(), "read");
    const std::uint64_t left = Pos < FileLength ? FileLength - Pos : 0;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({buffer.size(), left, MaxChunk}));
    for (std::size_t i = 0; i < n; ++i) buffer[i] = ByteAt(Pos + i);
    Pos += n;
    return n;
  }

  // A read that covers this offset raises an I/O error.
  std::optional<std::uint64_t> FaultAt;
  // At most this many bytes per read call.
  std::uint64_t MaxChunk = std::numeric_limits<std::uint64_t>::max();
  int ReadCalls = 0;

 private:
  std::uint8_t ByteAt(std::uint64_t offset) const {
    if (offset < Head.size()) return Head[static_cast<std::size_t>(offset)];
    const std::uint64_t tailStart = FileLength - Tail.size();
    if (offset >= tailStart) return Tail[static_cast<std::size_t>(offset - tailStart)];
    return 0;
  }

  Bytes Head, Tail;
  std::uint64_t FileLength;
  std::uint64_t Pos = 0;
};

}  // namespace testsupport
