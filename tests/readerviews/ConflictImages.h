// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Id3Image.h"
#include "MpegFrames.h"

namespace readerviews_test {

using testsupport::Bytes;
using testsupport::Id3Image;

// Builds in memory small MP3 files whose tags contradict each other, so tests can see which tag a
// reader believes. TextBody and PictureBody make frame bodies, V2Tag wraps them in headers and
// sizes, and ApeTag and V1 make the tags that sit after the audio. Join lays the parts end to end,
// so the order of its arguments is the order in the file. ConflictCases assembles the named files
// from these, and tests look rows up by name as well as running through the table.
constexpr std::size_t kAudioFrames = 60;  // about 1.6 s

// A text frame body: ISO-8859-1 before ID3v2.4, UTF-8 in it.
inline Bytes TextBody(std::string_view text, int version) {
  Bytes body{static_cast<std::uint8_t>(version >= 4 ? 3 : 0)};
  // The text is copied by its length, so an embedded NUL, which separates two values in an ID3v2.4
  // text frame, reaches the body. No terminator is added: "Good" gives 5 bytes, the encoding byte
  // included.
  body.insert(body.end(), text.begin(), text.end());
  return body;
}

// An APIC body: ISO-8859-1, MIME type, picture type, an empty description, the image.
inline Bytes PictureBody(std::string_view mime, std::uint8_t type, const Bytes& image) {
  Bytes body{0};
  body.insert(body.end(), mime.begin(), mime.end());
  // The first zero ends the MIME type and the last one is the empty description's terminator, so
  // the image must follow directly.
  body.insert(body.end(), {0, type, 0});
  body.insert(body.end(), image.begin(), image.end());
  return body;
}

// Body leaves out the frame header, which V2Tag adds.
struct FrameSpec {
  std::string ID;
  Bytes Body;
};

// A whole ID3v2 tag of the version with the frames; with a footer when asked (ID3v2.4).
inline Bytes V2Tag(int version, const std::vector<FrameSpec>& frames, bool footer = false) {
  // The frames are built apart because the tag header comes before them and must state their total
  // size.
  Id3Image body;
  for (const FrameSpec& frame : frames) body.Frame(frame.ID, frame.Body, static_cast<std::uint8_t>(version));
  const auto size = static_cast<std::uint32_t>(body.size());
  const std::uint8_t flags = footer ? 0x10 : 0;
  Id3Image tag;
  tag.V2Header(static_cast<std::uint8_t>(version), flags, size).Append(body);
  // The footer repeats the header's version, flags and size. The size counts neither header nor
  // footer, so one value serves both.
  if (footer) tag.Raw("3DI").Byte(static_cast<std::uint8_t>(version)).Byte(0).Byte(flags).Syncsafe32(size);
  return tag.bytes();
}

// The version picks the encoding byte, so it has to be the one given to V2Tag for the same frames.
inline std::vector<FrameSpec> Texts(int version, std::vector<std::pair<std::string, std::string>> texts) {
  std::vector<FrameSpec> frames;
  for (auto& [id, text] : texts) frames.push_back({id, TextBody(text, version)});
  return frames;
}

// An APEv2 tag of UTF-8 items with a footer and no header.
inline Bytes ApeTag(const std::vector<std::pair<std::string, std::string>>& items) {
  Id3Image tag;
  for (const auto& [key, value] : items) {
    const auto size = static_cast<std::uint32_t>(value.size());
    // Two bytes of the size are written, so a value must stay under 65536 bytes.
    tag.Byte(size & 0xFF).Byte((size >> 8) & 0xFF).Byte(0).Byte(0);  // value size, little-endian
    tag.Byte(0).Byte(0).Byte(0).Byte(0);                              // flags: UTF-8 text
    tag.Raw(key).Byte(0).Raw(value);
  }
  // The size counts the items and the 32-byte footer, and is taken before the footer is appended.
  // One item Title=Ape is 4+4+5+1+3 = 17 bytes, so the tag states 49.
  const auto size = static_cast<std::uint32_t>(tag.size() + 32);
  const auto count = static_cast<std::uint32_t>(items.size());
  tag.Raw("APETAGEX").Byte(0xD0).Byte(0x07).Byte(0).Byte(0);  // version 2000
  tag.Byte(size & 0xFF).Byte((size >> 8) & 0xFF).Byte(0).Byte(0);
  tag.Byte(count & 0xFF).Byte(0).Byte(0).Byte(0);
  tag.Fill(4, 0).Fill(8, 0);  // flags: a footer, no header; reserved
  return tag.bytes();
}

// The fixed fields give a reader something to show that the ID3v2 tags here lack, such as the
// year. Genre 17 is Rock, against Jazz in the ID3v2.3 tag.
inline Bytes V1(std::string_view title, std::string_view artist, std::uint8_t genre = 17) {
  return Id3Image().V1Block(title, artist, "V1 Album", "1999", "V1 comment", 3, genre).bytes();
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Name becomes a test name, so it must be unique and made of letters and digits.
struct ConflictCase {
  const char* Name;
  Bytes Image;
};

// The files whose tags players read differently, one row each.
inline std::vector<ConflictCase> ConflictCases() {
  const Bytes audio = testsupport::MpegFrames(kAudioFrames);
  const auto v23 = V2Tag(3, Texts(3, {{"TIT2", "V2.3 Title"}, {"TPE1", "V2.3 Artist"}, {"TALB", "V2.3 Album"},
                                      {"TCON", "Jazz"}}));
  // The length matters to a test that expects the finding to say the tag starts at byte 1000.
  const Bytes junk(1000, 'j');
  return {
      {"Id3v1Only", Join({audio, V1("V1 Title", "V1 Artist")})},
      {"Id3v1AndV23Differ", Join({v23, audio, V1("V1 Title", "V1 Artist")})},
      {"V23AndV24Both", Join({V2Tag(4, Texts(4, {{"TIT2", "V2.4 Title"}, {"TPE1", "V2.4 Artist"}})),
                              V2Tag(3, Texts(3, {{"TIT2", "V2.3 Title"}, {"TALB", "V2.3 Album"}})), audio})},
      {"ApeLeftBehind", Join({v23, audio, ApeTag({{"Title", "APE Title"}, {"Artist", "APE Artist"}}),
                              V1("V1 Title", "V1 Artist")})},
      {"AppendedV24WithFooter",
       Join({audio, V2Tag(4, Texts(4, {{"TIT2", "Appended Title"}, {"TPE1", "Appended Artist"}}), true)})},
      {"JunkBeforeTag", Join({junk, v23, audio, V1("V1 Title", "V1 Artist")})},
      {"TwoPictures",
       Join({V2Tag(3, {{"TIT2", TextBody("Pictures", 3)},
                       {"APIC", PictureBody("image/png", 4, testsupport::PngBytes(2, 3))},
                       {"APIC", PictureBody("image/jpeg", 3, testsupport::JpegBytes(5, 7))}}),
             audio})},
      {"PngLabelledJpeg",
       Join({V2Tag(3, {{"TIT2", TextBody("Mislabelled", 3)},
                       {"APIC", PictureBody("image/jpeg", 3, testsupport::PngBytes(4, 4))}}),
             audio})},
      {"ApeAndId3v1", Join({audio, ApeTag({{"Title", "APE Title"}, {"Year", "2005"}}), V1("V1 Title", "V1 Artist")})},
      {"Utf8InId3v1", Join({audio, V1("Caf\xC3\xA9 \xC3\xBC", "Bj\xC3\xB6rk")})},
  };
}

}  // namespace readerviews_test
