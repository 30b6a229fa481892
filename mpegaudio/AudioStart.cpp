// SPDX-License-Identifier: MIT
#include "AudioStart.h"

#include <algorithm>
#include <cstring>

namespace mpegaudio {
namespace {

// The longest free-format frame looked for: Layer I at 448 kbit/s doubled, at 8 kHz.
constexpr std::uint64_t kLongestFreeFrame = 16384;
// Each free-format candidate is measured by a search; bytes full of false ones stop here.
constexpr int kFreeFormatTries = 64;

std::optional<FrameHeader> HeaderAt(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t end) {
  if (offset + 4 > end) return std::nullopt;
  return DecodeFrameHeader(file.subspan(static_cast<std::size_t>(offset), 4));
}

// Whether two more frames of header's stream follow the one at offset, which is length bytes
// long (0: to be measured, for a free-format frame).
bool ConfirmedAt(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t end, const FrameHeader& header,
                 std::uint32_t length0) {
  std::uint32_t freeLength = 0;
  std::uint64_t at = offset;
  FrameHeader current = header;
  for (int confirmations = 0; confirmations < 2; ++confirmations) {
    const std::uint32_t length = confirmations == 0 && length0 != 0 ? length0 : LocateFrameLength(file, at, end, current, freeLength);
    if (length == 0) return false;
    at += length;
    const std::optional<FrameHeader> next = HeaderAt(file, at, end);
    if (!next || !SameStream(*next, header)) return false;
    current = *next;
  }
  return true;
}

}  // namespace

std::uint32_t LocateFrameLength(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t end,
                                const FrameHeader& header, std::uint32_t& freeLength) {
  if (header.Bitrate != 0) return FrameLength(header);
  const std::uint32_t pad = header.Padding ? static_cast<std::uint32_t>(SlotLength(header)) : 0;
  if (freeLength != 0) return freeLength + pad;
  const std::uint64_t limit = std::min(end, offset + kLongestFreeFrame);
  for (std::uint64_t at = offset + 4; at + 4 <= limit; ++at) {
    const std::optional<FrameHeader> next = HeaderAt(file, at, end);
    if (next && next->BitrateIndex == 0 && SameStream(*next, header) && at - offset > pad) {
      freeLength = static_cast<std::uint32_t>(at - offset) - pad;
      return freeLength + pad;
    }
  }
  return 0;
}

std::optional<AudioStart> FindAudioStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  const std::uint64_t limit = std::min(end, begin + kAudioSearchLength);
  std::optional<AudioStart> first;
  int freeFormatTries = 0;
  // Junk that looks like audio often repeats one false header: its fields and its length are
  // worked out once.
  std::uint32_t lastBytes = 0;
  std::optional<FrameHeader> lastHeader;
  std::uint32_t lastLength = 0;
  for (std::uint64_t at = begin; at + 4 <= limit; ++at) {
    const void* sync = std::memchr(file.data() + at, 0xFF, static_cast<std::size_t>(limit - 3 - at));
    if (!sync) break;
    at = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(sync) - file.data());
    std::uint32_t bytes;
    std::memcpy(&bytes, file.data() + at, 4);
    if (!lastHeader || bytes != lastBytes) {
      lastBytes = bytes;
      lastHeader = HeaderAt(file, at, end);
      lastLength = lastHeader ? FrameLength(*lastHeader) : 0;
    }
    const std::optional<FrameHeader>& header = lastHeader;
    if (!header || (header->BitrateIndex == 0 && ++freeFormatTries > kFreeFormatTries)) continue;
    if (ConfirmedAt(file, at, end, *header, lastLength)) return AudioStart{at, *header, true};
    if (!first) first = AudioStart{at, *header, false};
  }
  return first;
}

}  // namespace mpegaudio
