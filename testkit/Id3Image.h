// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Builds MP3 byte images field by field, for fixtures and samples.
class Id3Image {
 public:
  // "ID3", major version, revision 0, flags, a syncsafe tag size that nothing reads.
  Id3Image& V2Header(std::uint8_t majorVersion, std::uint8_t flags = 0, std::uint32_t tagSize = 0) {
    Raw("ID3");
    Byte(majorVersion).Byte(0).Byte(flags);
    return Syncsafe32(tagSize);
  }

  // A ten-byte frame header and its body; the size field follows the tag's version.
  Id3Image& Frame(std::string_view id, const Bytes& body, std::uint8_t majorVersion = 3) {
    Raw(id);
    if (majorVersion > 3)
      Syncsafe32(static_cast<std::uint32_t>(body.size()));
    else
      UInt32BE(static_cast<std::uint32_t>(body.size()));
    Byte(0).Byte(0);
    return Append(body);
  }

  // A frame header that declares any size, without a body.
  Id3Image& FrameHeader(std::string_view id, std::uint32_t declaredSize, bool syncsafe = false) {
    Raw(id);
    if (syncsafe)
      Syncsafe32(declaredSize);
    else
      UInt32BE(declaredSize);
    return Byte(0).Byte(0);
  }

  Id3Image& UInt32BE(std::uint32_t v) {
    return Bytes4({static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  }
  Id3Image& Syncsafe32(std::uint32_t v) {
    return Bytes4({static_cast<std::uint8_t>((v >> 21) & 0x7F), static_cast<std::uint8_t>((v >> 14) & 0x7F),
                   static_cast<std::uint8_t>((v >> 7) & 0x7F), static_cast<std::uint8_t>(v & 0x7F)});
  }
  Id3Image& Byte(std::uint8_t b) {
    Image.push_back(b);
    return *this;
  }
  Id3Image& Raw(std::string_view text) {
    Image.insert(Image.end(), text.begin(), text.end());
    return *this;
  }
  Id3Image& Append(const Bytes& bytes) {
    Image.insert(Image.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Zero bytes up to the given length (padding, or room before an ID3v1 block).
  Id3Image& PadTo(std::size_t length, std::uint8_t fill = 0) {
    if (Image.size() < length) Image.resize(length, fill);
    return *this;
  }
  // MPEG audio frame sync bytes, as the first audio frame after a tag.
  Id3Image& AudioTo(std::size_t length) {
    while (Image.size() < length) {
      Image.push_back(0xFF);
      if (Image.size() < length) Image.push_back(0xFB);
      if (Image.size() < length) Image.push_back(0x90);
      if (Image.size() < length) Image.push_back(0x00);
    }
    return *this;
  }

  // A 128-byte ID3v1 block: "TAG", the text fields zero-padded, then comment, track, genre.
  // A track of 0 writes an ID3v1.0 comment of 30 bytes.
  Id3Image& V1Block(std::string_view title, std::string_view artist, std::string_view album,
                    std::string_view year, std::string_view comment, std::uint8_t track,
                    std::uint8_t genre) {
    Raw("TAG");
    Field(title, 30).Field(artist, 30).Field(album, 30).Field(year, 4);
    if (track != 0) {
      Field(comment, 28).Byte(0).Byte(track);
    } else {
      Field(comment, 30);
    }
    return Byte(genre);
  }
  // The same byte repeated, for bodies and fillers of a given length.
  Id3Image& Fill(std::size_t count, std::uint8_t b) {
    Image.insert(Image.end(), count, b);
    return *this;
  }
  Id3Image& Field(std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
      Image.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    return *this;
  }

  std::size_t size() const { return Image.size(); }
  operator const Bytes&() const { return Image; }
  const Bytes& bytes() const { return Image; }

  Bytes Image;

 private:
  Id3Image& Bytes4(std::initializer_list<std::uint8_t> four) {
    Image.insert(Image.end(), four);
    return *this;
  }
};

}  // namespace testsupport
