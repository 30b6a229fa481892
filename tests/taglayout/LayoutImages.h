// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "FileLayout.h"
#include "Id3Image.h"

namespace layouttest {

using testsupport::Bytes;
using testsupport::Id3Image;

// The bytes of the parts one after the other.
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::uint32_t Crc32(const Bytes& bytes) {
  return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// The bytes as one zlib stream.
inline Bytes Compress(const Bytes& bytes) {
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  Bytes out(length);
  compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
  out.resize(length);
  return out;
}

// An ID3v2.4 extended header holding a CRC: size, one flag byte, the CRC flag, its data of
// five bytes, the CRC as a 35-bit syncsafe number.
inline Bytes ExtendedHeader24(std::uint32_t crc) {
  Id3Image header;
  header.Syncsafe32(12).Byte(1).Byte(0x20).Byte(5);
  for (int shift = 28; shift >= 0; shift -= 7) header.Byte(static_cast<std::uint8_t>((std::uint64_t{crc} >> shift) & 0x7F));
  return header.Image;
}

// A whole ID3v2 tag: its header declares the size of body, which follows.
inline Bytes Tag(std::uint8_t version, const Bytes& body, std::uint8_t flags = 0) {
  return Id3Image().V2Header(version, flags, static_cast<std::uint32_t>(body.size())).Append(body);
}

// A frame of ID3v2.3 or 2.4 with its two flag bytes; the size field follows the version.
inline Bytes Frame(std::string_view id, const Bytes& body, std::uint8_t version = 3, std::uint8_t status = 0,
                   std::uint8_t format = 0) {
  Id3Image frame;
  frame.Raw(id);
  if (version > 3)
    frame.Syncsafe32(static_cast<std::uint32_t>(body.size()));
  else
    frame.UInt32BE(static_cast<std::uint32_t>(body.size()));
  return frame.Byte(status).Byte(format).Append(body);
}

// A frame of ID3v2.2: three-character ID and a three-byte size.
inline Bytes Frame22(std::string_view id, const Bytes& body) {
  const auto size = static_cast<std::uint32_t>(body.size());
  return Id3Image()
      .Raw(id)
      .Byte(static_cast<std::uint8_t>(size >> 16))
      .Byte(static_cast<std::uint8_t>(size >> 8))
      .Byte(static_cast<std::uint8_t>(size))
      .Append(body);
}

// Title frames of ID3v2.3, count of them, those at the indices in grouped naming group 7.
inline Bytes GroupedTitles(std::size_t count, std::initializer_list<std::size_t> grouped) {
  Bytes frames;
  for (std::size_t i = 0; i < count; ++i) {
    const bool named = std::find(grouped.begin(), grouped.end(), i) != grouped.end();
    const Bytes frame = named ? Frame("TIT2", Join({{7, 0}, Text("grouped")}), 3, 0, 0x20) : Frame("TIT2", Join({{0}, Text(std::to_string(i))}));
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

// An ID3v2.3 tag of count title frames, grouped as GroupedTitles makes them, then after:
// frames enough that a layout folds, or a stream lets go of, those past the first thousand.
inline Bytes GroupedAmong(std::size_t count, std::initializer_list<std::size_t> grouped, const Bytes& after) {
  return Tag(3, Join({GroupedTitles(count, grouped), after}));
}

// Audio frame headers, the tail, then a 128-byte ID3v1 block: a file of 768 bytes, long
// enough for the list to read it, whose audio ends where the tail starts.
inline Bytes WithAudioAndV1(const Bytes& front, const Bytes& tail = {}) {
  return Id3Image().Append(front).AudioTo(640 - tail.size()).Append(tail).V1Block("Title", "Artist", "", "2024", "", 0, 17);
}

// A name for every ID, so labels do not depend on the shipped list. Kept for the whole run,
// as a loaded list keeps its names.
inline std::string_view TestName(std::string_view id) {
  // Layouts of several threads at once ask it too.
  static std::mutex guard;
  static std::set<std::string, std::less<>> names;
  const std::lock_guard lock(guard);
  return *names.insert("name of " + std::string(id)).first;
}

inline taglayout::Layout LayOutImage(const Bytes& image) { return taglayout::LayOut(image, TestName); }

}  // namespace layouttest
