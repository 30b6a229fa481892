// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace tagread {

// A read-only file. Read faults other than the end of the file raise std::system_error.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t Length() const = 0;
  virtual void Seek(std::uint64_t offsetFromStart) = 0;
  virtual std::uint64_t Position() const = 0;
  // Delivers up to buffer.size() bytes at the position; 0 at the end of the file.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
};

// Opens a regular file read-only; a folder, FIFO, device or missing path gives nullptr.
// Opening never blocks. The file is closed when the object ends. Reads go through a buffer
// of up to 64 KiB, filled whole by each read of the file.
std::unique_ptr<InputFile> OpenInputFile(const std::string& path);

// As OpenInputFile, for a reader that takes a few bytes here and there and seeks past the
// rest: the buffer's first fill asks for 4 KiB, and each fill that continues where the last
// one ended asks for twice as much, up to the whole buffer.
std::unique_ptr<InputFile> OpenInputFileInSmallReads(const std::string& path);

// How a file's buffer is filled: as OpenInputFile fills it, or as OpenInputFileInSmallReads.
enum class BufferFills { Whole, SmallFirst };

// A regular file that is already open for reading and whose length a stat gave, read as
// fills says. The file takes the descriptor over. lastBytes, when not empty, are the bytes
// that end the file, read already: a read of them is served from memory.
std::unique_ptr<InputFile> AdoptInputFile(int fd, std::uint64_t length, BufferFills fills,
                                          std::span<const std::uint8_t> lastBytes = {});

// How a TagReader opens the file it reads; tests put faults in here.
using InputFileOpener = std::function<std::unique_ptr<InputFile>(const std::string& path)>;

}  // namespace tagread
