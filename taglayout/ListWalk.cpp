// SPDX-License-Identifier: MIT
#include "ListWalk.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "TagReader.h"

namespace taglayout {
namespace {

// Steps through the ID3v2 frames at the start of a file, bounded by the file's length and not by
// the size the tag gives. ListFirstFrame finds the start, WalkListFrames checks each frame before
// handing it out, and FindListStop runs the same walk only to learn where it ends. The position
// stays at or below the file's length throughout, and the unsigned subtractions rely on that.
constexpr std::uint64_t kHeaderSize = 10;
constexpr std::uint64_t kMaxExtendedHeader = 1024;

// Checks no bounds: the caller must know that four bytes exist at this offset.
std::span<const std::uint8_t, 4> Four(std::span<const std::uint8_t> file, std::uint64_t at) {
  return std::span<const std::uint8_t, 4>(file.data() + at, 4);
}

}  // namespace

std::optional<std::uint64_t> ListFirstFrame(std::span<const std::uint8_t> file) {
  if (file.size() < tagread::kMinFileSize || std::memcmp(file.data(), "ID3", 3) != 0) return std::nullopt;
  std::uint64_t at = kHeaderSize;
  if (!(file[5] & 0x40)) return at;
  // A version-3 size excludes its own four bytes; other versions count them.
  std::uint64_t skip;
  if (static_cast<std::int8_t>(file[3]) == 3) {
    skip = tagread::DecodeUInt32BE(Four(file, at));
    if (skip + 4 > kMaxExtendedHeader) return std::nullopt;
  } else {
    const std::uint32_t size = tagread::DecodeSyncsafe32(Four(file, at));
    if (size > kMaxExtendedHeader) return std::nullopt;
    // A version-3 size of 6 and a size of 10 in another version both lead to 10 + 4 + 6 = 20.
    skip = size < 4 ? 0 : size - 4;
  }
  // The sum can reach 1034 in a shorter file; without the clamp, the walk's length - at would
  // wrap.
  return std::min<std::uint64_t>(file.size(), at + 4 + skip);
}

std::optional<ListStop> FindListStop(std::span<const std::uint8_t> file) { return WalkListFrames(file, {}); }

std::optional<ListStop> WalkListFrames(std::span<const std::uint8_t> file,
                                       const std::function<void(const ListFrame& frame)>& visit) {
  const std::uint64_t length = file.size();
  if (length < tagread::kMinFileSize) return ListStop{0, "the list reads no file shorter than 512 bytes", kinds::kListFileTooShort};
  if (std::memcmp(file.data(), "ID3", 3) != 0) return std::nullopt;
  const auto majorVersion = static_cast<std::int8_t>(file[3]);
  const std::optional<std::uint64_t> first = ListFirstFrame(file);
  // The length and the mark have passed already, so nullopt can only mean the extended header.
  if (!first) return ListStop{kHeaderSize, "the list reads no frames after an extended header of more than 1024 bytes"};
  std::uint64_t at = *first;
  for (;;) {
    if (length - at < kHeaderSize) return ListStop{at, "the list's walk stops: fewer than 10 bytes remain for a frame header"};
    if (!std::all_of(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     [](std::uint8_t b) { return b >= 0x30 && b <= 0x5A; }))
      return ListStop{at, "the list's walk stops: the ID is not made of the characters 0-9, A-Z (0x30 to 0x5A)"};
    const std::uint32_t size = majorVersion > 3 ? tagread::DecodeSyncsafe32(Four(file, at + 4))
                                                : tagread::DecodeUInt32BE(Four(file, at + 4));
    // Compared by subtraction, after the check above has made sure of the ten header bytes.
    if (length - at - kHeaderSize < size) return ListStop{at, "the list's walk stops: the frame declares more bytes than the file holds"};
    if (visit)
      visit({std::string_view(reinterpret_cast<const char*>(file.data() + at), 4),
             file.subspan(static_cast<std::size_t>(at + kHeaderSize), size)});
    // Even a frame of size 0 moves the walk ten bytes on, so the loop ends.
    at += kHeaderSize + size;
  }
}

}  // namespace taglayout
