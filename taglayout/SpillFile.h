// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taglayout {

// Bytes appended in order and read back in order, held in memory while they are few and
// in an unnamed temporary file past that, so that however many there are they cost no
// memory. The file goes when the spill does. Raises std::system_error when the file cannot
// be made, written or read.
class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  void Append(std::string_view bytes);
  bool Empty() const { return Stored == 0 && Memory.empty(); }

  // Reads what was appended, from the first byte on.
  class Reader {
   public:
    explicit Reader(const SpillFile& spill) : Spill(spill) {}
    // The next count bytes into to; false when fewer remain, the reader then at the end.
    bool Read(void* to, std::size_t count);

   private:
    bool Refill();
    const SpillFile& Spill;
    std::uint64_t FileAt = 0;  // the next byte of the file not yet in Chunk
    bool InMemory = false;     // Chunk is done with and the memory part is being read
    std::string Chunk;
    std::size_t At = 0;
  };

 private:
  // Bytes kept in memory before they go to the file.
  static constexpr std::size_t kMemoryBytes = 1 << 20;

  void Close();

  std::string Memory;
  int Fd = -1;
  std::uint64_t Stored = 0;  // bytes in the file, before those in Memory
};

}  // namespace taglayout
