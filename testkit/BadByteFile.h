// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <new>
#include <system_error>

#include "ForwardingInputFile.h"

namespace testsupport {

// What the read that starts at the bad byte raises: an I/O error as over a bad sector, or
// exhausted memory, as when the file layer cannot have its read buffer.
enum class ReadFault { IoError, NoMemory };

// A real file with one byte that cannot be read: a read that reaches it delivers the bytes
// before it, the next one raises the fault.
class BadByteFile final : public ForwardingInputFile {
 public:
  BadByteFile(std::unique_ptr<tagread::InputFile> inner, std::uint64_t badByte, ReadFault fault = ReadFault::IoError)
      : ForwardingInputFile(std::move(inner)), BadByte(badByte), Fault(fault) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    const std::uint64_t at = Inner->Position();
    if (!buffer.empty() && at <= BadByte && BadByte - at < buffer.size()) {
      if (at != BadByte) return Inner->Read(buffer.first(static_cast<std::size_t>(BadByte - at)));
      if (Fault == ReadFault::NoMemory) throw std::bad_alloc();
      throw std::system_error(EIO, std::generic_category(), "read");
    }
    return Inner->Read(buffer);
  }

 private:
  std::uint64_t BadByte;
  ReadFault Fault;
};

// The file at path with a bad byte; every other file as it is.
inline tagread::InputFileOpener WithBadByte(const std::string& path, std::uint64_t badByte,
                                            ReadFault fault = ReadFault::IoError) {
  return OpenWrapped<BadByteFile>(path, badByte, fault);
}

}  // namespace testsupport
