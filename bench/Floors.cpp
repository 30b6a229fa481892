// SPDX-License-Identifier: MIT
#include "Floors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <system_error>

#include "ByteOrder.h"
#include "Descriptor.h"

namespace bench {
namespace {

// Does the least file work that a tag listing can be timed against. One function reads a whole
// file into a buffer, one reads only the parts a listing shows, and one builds records on top of
// the whole-file read. The last two walk ID3v2 frames by the same rules: they start after the tag
// header, step on by frame header plus body, and stop at the first bytes that are no frame ID or
// at a frame that claims more than the file still holds.
constexpr std::size_t kID3v1Size = 128;
constexpr std::size_t kHeaderSize = 10;

// Covers '0' to 'Z', so digits and capitals pass, as do the few signs between them. A zero byte
// fails, which ends the frame walks at zero padding.
bool IsFrameIDByte(std::uint8_t b) { return b >= 0x30 && b <= 0x5A; }

constexpr std::size_t kShownReadSize = 4096;

constexpr std::size_t kShortValue = 8;         // with "[v2.3]" and the rest, within a string's own storage
constexpr std::size_t kShownValue = 1023;      // the window a value is decoded from
constexpr std::size_t kMeanDeclaredName = 20;  // the mean length of the names in DeclaredIDList.txt

std::string Text(std::span<const std::uint8_t> bytes, std::size_t maxLength) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), maxLength));
}

tagread::TagRecord V1Record(const char* name, std::span<const std::uint8_t> field, std::size_t maxValue) {
  tagread::TagRecord record;
  record.TagName = name;
  record.Attribute = Text(field, maxValue);
  return record;
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  const Descriptor file(path);
  struct stat status {};
  if (fstat(file.Fd, &status) != 0) throw std::system_error(errno, std::generic_category(), path);
  FileBytes bytes;
  bytes.Size = static_cast<std::size_t>(status.st_size);
  // Left uninitialised: the floor pays for the read, not for clearing memory first.
  bytes.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.Size);
  std::size_t done = 0;
  while (done < bytes.Size) {
    const ssize_t n = read(file.Fd, bytes.Bytes.get() + done, bytes.Size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), path);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A file that shrank after fstat ends the loop at a read of 0, so Size becomes what was really
  // read.
  bytes.Size = done;
  return bytes;
}

std::size_t ReadShownBytes(const std::string& path) {
  const Descriptor file(path);
  struct stat status {};
  if (fstat(file.Fd, &status) != 0) throw std::system_error(errno, std::generic_category(), path);
  const auto length = static_cast<std::uint64_t>(status.st_size);
  std::array<std::uint8_t, kShownReadSize> buffer;
  std::size_t total = 0;
  const auto readAt = [&](std::uint64_t at, std::size_t count) {
    const ssize_t n = pread(file.Fd, buffer.data(), count, static_cast<off_t>(at));
    if (n < 0) throw std::system_error(errno, std::generic_category(), path);
    total += static_cast<std::size_t>(n);
    return static_cast<std::size_t>(n);
  };
  // Has to come before the first window: readAt fills the one shared buffer, and a call after it
  // would overwrite bytes that bufferStart and bufferFill still describe.
  if (length >= kID3v1Size) readAt(length - kID3v1Size, kID3v1Size);

  std::uint64_t bufferStart = 0;
  std::size_t bufferFill = readAt(0, buffer.size());
  // The n bytes at, from the buffer or from one more read that starts there.
  const auto bytesAt = [&](std::uint64_t at, std::size_t n) -> const std::uint8_t* {
    // With a body of 100,000 bytes at 20, the next frame is at 100,020, past a first window of 0
    // to 4096, so one read starts there and the bytes between are skipped.
    if (at < bufferStart || at + n > bufferStart + bufferFill) {
      bufferStart = at;
      bufferFill = readAt(at, buffer.size());
      if (bufferFill < n) return nullptr;
    }
    return buffer.data() + (at - bufferStart);
  };
  const std::uint8_t* header = bytesAt(0, kHeaderSize);
  if (!header || std::memcmp(header, "ID3", 3) != 0) return total;
  const bool syncsafe = header[3] > 3;
  std::uint64_t at = kHeaderSize;
  for (;;) {
    const std::uint8_t* frame = bytesAt(at, kHeaderSize);
    if (!frame || !std::all_of(frame, frame + 4, IsFrameIDByte)) break;
    const std::span<const std::uint8_t, 4> sizeBytes(frame + 4, 4);
    // Version 4 sizes carry seven bits a byte: 00 00 02 01 is 257 there but 513 in version 3. The
    // number is taken out now because the next bytesAt may refill the buffer that frame points
    // into.
    const std::uint32_t size = syncsafe ? tagread::DecodeSyncsafe32(sizeBytes) : tagread::DecodeUInt32BE(sizeBytes);
    const std::uint64_t body = at + kHeaderSize;
    if (length - body < size) break;
    if (!bytesAt(body, std::min<std::size_t>(size, kShownValue))) break;
    at = body + size;
  }
  return total;
}

tagread::RecordList BuildFloorRecords(const std::string& path, FloorTexts texts) {
  const FileBytes file = ReadWholeFile(path);
  const std::span<const std::uint8_t> all(file.Bytes.get(), file.Size);
  const std::size_t maxValue = texts == FloorTexts::Short ? kShortValue : kShownValue;
  const std::string frameName = texts == FloorTexts::Short ? "[v2.3]" : "[v2.3]" + std::string(kMeanDeclaredName, 'n');
  tagread::RecordList records;

  if (all.size() >= kID3v1Size) {
    const auto block = all.last(kID3v1Size);
    if (std::memcmp(block.data(), "TAG", 3) == 0) {
      records.push_back(V1Record("[v1]title", block.subspan(3, 30), maxValue));
      records.push_back(V1Record("[v1]artist", block.subspan(33, 30), maxValue));
      records.push_back(V1Record("[v1]album", block.subspan(63, 30), maxValue));
      records.push_back(V1Record("[v1]year", block.subspan(93, 4), maxValue));
      records.push_back(V1Record("[v1]comment", block.subspan(97, 28), maxValue));
      // Byte 125 of the block goes into no record. Track and genre are copied as raw single bytes,
      // not turned into digits.
      records.push_back(V1Record("[v1]track", block.subspan(126, 1), maxValue));
      records.push_back(V1Record("[v1]genre", block.subspan(127, 1), maxValue));
    }
  }

  if (all.size() < kHeaderSize || std::memcmp(all.data(), "ID3", 3) != 0) return records;
  const bool syncsafe = all[3] > 3;
  std::size_t at = kHeaderSize;
  // The unsigned subtraction cannot wrap: at moves past a body only after that body was found to
  // fit, so it is at most the file's size.
  while (all.size() - at >= kHeaderSize && std::all_of(&all[at], &all[at] + 4, IsFrameIDByte)) {
    const std::span<const std::uint8_t, 4> sizeBytes(&all[at + 4], 4);
    const std::uint32_t size = syncsafe ? tagread::DecodeSyncsafe32(sizeBytes) : tagread::DecodeUInt32BE(sizeBytes);
    const std::size_t bodyStart = at + kHeaderSize;
    if (all.size() - bodyStart < size) break;
    const auto body = all.subspan(bodyStart, size);
    // Copies only: no decoding, no lookup.
    tagread::TagRecord record;
    record.TagName = frameName;
    record.TagID.assign(reinterpret_cast<const char*>(&all[at]), 4);
    record.Size = std::to_string(size);
    record.Encoding = "(Binary Data)";
    record.Attribute = Text(body, maxValue);
    // The whole body is copied here, however short Attribute was cut.
    record.Data.assign(body.begin(), body.end());
    records.push_back(std::move(record));
    at = bodyStart + size;
  }
  return records;
}

}  // namespace bench
