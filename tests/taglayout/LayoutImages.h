// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Audio frame headers, the tail, then a 128-byte ID3v1 block: a file of 768 bytes, long
// enough for the list to read it, whose audio ends where the tail starts.
inline Bytes WithAudioAndV1(const Bytes& front, const Bytes& tail = {}) {
  return Id3Image().Append(front).AudioTo(640 - tail.size()).Append(tail).V1Block("Title", "Artist", "", "2024", "", 0, 17);
}

// A name for every ID, so labels do not depend on the shipped list. Kept for the whole run,
// as a loaded list keeps its names.
inline std::string_view TestName(std::string_view id) {
  static std::set<std::string, std::less<>> names;
  return *names.insert("name of " + std::string(id)).first;
}

inline taglayout::Layout LayOutImage(const Bytes& image) { return taglayout::LayOut(image, TestName); }

}  // namespace layouttest
