// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include "Id3Image.h"

namespace viewertest {

using testsupport::Bytes;
using testsupport::Id3Image;

// A small JPEG stand-in: start-of-image, an APP0 marker, end-of-image.
inline Bytes PictureBytes() { return {0xFF, 0xD8, 0xFF, 0xE0, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9}; }

// An APIC body whose leading fields take 14 bytes.
inline Bytes PictureFrameBody() {
  Bytes body = {0x00};                                         // encoding: ISO-8859-1
  for (char c : std::string_view("image/jpeg")) body.push_back(static_cast<std::uint8_t>(c));
  body.push_back(0x00);                                        // MIME type terminator
  body.push_back(0x03);                                        // picture type: front cover
  body.push_back(0x00);                                        // empty description
  const Bytes picture = PictureBytes();
  body.insert(body.end(), picture.begin(), picture.end());
  return body;
}

// Two ID3v1 fields, then three ID3v2.3 frames: Latin-1 text, UTF-16 text, a picture.
inline Bytes StandardImage() {
  return Id3Image()
      .V2Header(3)
      .Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'})                  // ISO-8859-1 "Hello"
      .Frame("TPE1", {0x01, 0xFF, 0xFE, 0xE5, 0x65, 0x2C, 0x67})       // UTF-16 LE with mark: 日本
      .Frame("APIC", PictureFrameBody())
      .PadTo(600)
      .V1Block("V1 Title", "H\xE9l\xE8ne", "", "", "", 0, 0)  // Latin-1 "Hélène"
      .bytes();
}

// An extended header of 2000 bytes is refused (-4) after the ID3v1 block was read.
inline Bytes OversizedExtendedHeaderImage() {
  return Id3Image()
      .V2Header(3, 0x40)  // flags: extended header present
      .UInt32BE(2000)     // extended header size
      .PadTo(600)
      .V1Block("Only V1", "", "", "", "", 0, 0)
      .bytes();
}

inline Bytes SingleFrameImage(std::string_view id, const Bytes& body) {
  return Id3Image().V2Header(3).Frame(id, body).PadTo(600).bytes();
}

inline QByteArray ToQByteArray(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace viewertest
