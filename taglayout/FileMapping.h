// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace taglayout {

// A regular file mapped read-only and shared with the file: nothing is copied and nothing
// is ever written. The mapping lives as long as the object; moving keeps the same bytes.
// When another program cuts the file short, the bytes it no longer holds read as zeros
// (see MappingGuard.h) and Cut() says so.
class FileMapping {
 public:
  // Maps a regular file; a folder, FIFO, device or a path that cannot be opened gives
  // nullopt. A mapping fault raises std::system_error.
  static std::optional<FileMapping> Open(const std::string& path);

  FileMapping(FileMapping&& other) noexcept;
  FileMapping& operator=(FileMapping&& other) noexcept;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  ~FileMapping();

  // The whole file; empty for an empty file.
  std::span<const std::uint8_t> Bytes() const { return {Address, Size}; }

  // Whether the file was cut short under the mapping: a read met a page that it no longer
  // holds, or it is now shorter than the mapping. Bytes read past its end were zeros, not
  // the file's.
  bool Cut() const;

 private:
  FileMapping(const std::uint8_t* address, std::size_t size, std::size_t guardSlot, int descriptor)
      : Address(address), Size(size), GuardSlot(guardSlot), Descriptor(descriptor) {}
  void Release();

  const std::uint8_t* Address = nullptr;
  std::size_t Size = 0;
  // Of MappingGuard, and the file's descriptor: both meaningful while Address is set.
  std::size_t GuardSlot = 0;
  int Descriptor = -1;
};

}  // namespace taglayout
