// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Id3Image.h"

namespace hostile {

// A tag as a common tagger writes one: ID3v2.3 text frames in several encodings, a comment,
// a picture large enough to take the large-body road, padding, audio and an ID3v1 block.
struct RealisticTag {
  struct Frame {
    std::string ID;
    std::size_t End;  // offset just past its body
  };
  testsupport::Bytes Image;
  std::vector<Frame> Frames;
  std::size_t PaddingStart = 0;
  static constexpr std::size_t kV1Records = 7;  // title, artist, album, year, comment, track, genre
};

inline testsupport::Bytes Utf16WithMark(const std::string& ascii) {
  testsupport::Bytes bytes = {0x01, 0xFF, 0xFE};  // encoding: UTF-16 with mark, little-endian
  for (const char c : ascii) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0x00});
  return bytes;
}

inline RealisticTag MakeRealisticTag() {
  using testsupport::Bytes;
  Bytes picture = {0x00};                                           // encoding: ISO-8859-1
  for (const char c : std::string("image/jpeg")) picture.push_back(static_cast<std::uint8_t>(c));
  picture.insert(picture.end(), {0x00, 0x03, 0x00});                // MIME end, front cover, empty description
  picture.insert(picture.end(), {0xFF, 0xD8, 0xFF, 0xE0});          // image bytes follow
  for (int i = 0; picture.size() < 1500; ++i) picture.push_back(static_cast<std::uint8_t>(i * 31 + 7));
  Bytes comment = {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0x00, 0x00};   // UTF-16, language, empty descriptor
  for (const char c : std::string("Recorded live")) comment.insert(comment.end(), {static_cast<std::uint8_t>(c), 0x00});

  const std::vector<std::pair<std::string, Bytes>> frames = {
      {"TIT2", {0x00, 'N', 'i', 'g', 'h', 't', ' ', 'D', 'r', 'i', 'v', 'e'}},
      {"TPE1", Utf16WithMark("The Examples")},
      {"TALB", {0x03, 'S', 'o', 'n', 'g', 's', ' ', 0xE3, 0x81, 0x82}},
      {"TRCK", {0x00, '3', '/', '1', '2'}},
      {"TYER", {0x00, '1', '9', '9', '9'}},
      {"TCON", {0x00, '(', '1', '7', ')'}},
      {"COMM", comment},
      {"APIC", picture},
      {"TXXX", {0x00, 'm', 'o', 'o', 'd', 0x00, 'c', 'a', 'l', 'm'}},
      {"PRIV", {'o', 'w', 'n', 'e', 'r', 0x00, 0x01, 0x02, 0x03, 0x04}},
  };
  RealisticTag tag;
  testsupport::Id3Image image;
  image.V2Header(3);
  for (const auto& [id, body] : frames) {
    image.Frame(id, body);
    tag.Frames.push_back({id, image.size()});
  }
  tag.PaddingStart = image.size();
  image.PadTo(tag.PaddingStart + 1024).AudioTo(6000);
  image.V1Block("Night Drive", "The Examples", "Songs", "1999", "Recorded live", 3, 17);
  tag.Image = image.bytes();
  return tag;
}

}  // namespace hostile
