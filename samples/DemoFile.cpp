// SPDX-License-Identifier: MIT
#include "DemoFile.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "Id3Image.h"
#include "TextConvert.h"

namespace samples {
namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

enum class TextEncoding : std::uint8_t { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };

constexpr std::size_t kPaddingLength = 256;
constexpr int kAudioFrameCount = 4;
// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no CRC, no padding bit: 144 * 128000 / 44100 bytes.
constexpr std::size_t kAudioFrameLength = 417;
constexpr std::uint8_t kAudioFrameHeader[] = {0xFF, 0xFB, 0x90, 0x00};
constexpr std::uint8_t kFrontCover = 3;
constexpr std::uint8_t kGenreClassical = 32;

void Put(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void PutUtf16Unit(Bytes& out, char32_t unit, bool bigEndian) {
  const auto high = static_cast<std::uint8_t>(unit >> 8), low = static_cast<std::uint8_t>(unit);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

void PutUtf16(Bytes& out, std::u32string_view text, bool bigEndian) {
  for (char32_t c : text) {
    if (c >= 0x10000) {
      PutUtf16Unit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
      PutUtf16Unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
    } else {
      PutUtf16Unit(out, c, bigEndian);
    }
  }
}

void PutUtf8(Bytes& out, std::u32string_view text) {
  std::string utf8;
  for (char32_t c : text) tagread::AppendUtf8(utf8, c);
  out.insert(out.end(), utf8.begin(), utf8.end());
}

// One string in the frame's encoding, without terminator. Encoding 1 starts with the
// little-endian byte-order mark; encoding 2 has none, as it is big-endian by definition.
Bytes Encode(TextEncoding encoding, std::u32string_view text) {
  Bytes out;
  switch (encoding) {
    case TextEncoding::Latin1:
      for (char32_t c : text) {
        if (c > 0xFF) throw std::invalid_argument("a demo text does not fit ISO-8859-1");
        out.push_back(static_cast<std::uint8_t>(c));
      }
      break;
    case TextEncoding::Utf16:
      out = {0xFF, 0xFE};
      PutUtf16(out, text, false);
      break;
    case TextEncoding::Utf16BE:
      PutUtf16(out, text, true);
      break;
    case TextEncoding::Utf8:
      PutUtf8(out, text);
      break;
  }
  return out;
}

Bytes Terminator(TextEncoding encoding) {
  const bool wide = encoding == TextEncoding::Utf16 || encoding == TextEncoding::Utf16BE;
  return Bytes(wide ? 2 : 1, 0);
}

std::string Latin1Text(std::u32string_view text) {
  const Bytes bytes = Encode(TextEncoding::Latin1, text);
  return std::string(bytes.begin(), bytes.end());
}

// Encoding byte, then the text; the last string of a frame goes unterminated.
Bytes TextBody(TextEncoding encoding, std::u32string_view text) {
  Bytes body = {static_cast<std::uint8_t>(encoding)};
  Put(body, Encode(encoding, text));
  return body;
}

// Encoding byte, a fixed prefix (the language of COMM and USLT), description and its
// terminator, then the value in its own encoding.
Bytes DescribedBody(TextEncoding encoding, std::string_view prefix, std::u32string_view description,
                    TextEncoding valueEncoding, std::u32string_view value) {
  Bytes body(prefix.begin(), prefix.end());
  body.insert(body.begin(), static_cast<std::uint8_t>(encoding));
  Put(body, Encode(encoding, description));
  Put(body, Terminator(encoding));
  Put(body, Encode(valueEncoding, value));
  return body;
}

// COMM and USLT: a three-letter language before the description.
Bytes CommentBody(TextEncoding encoding, std::string_view language, std::u32string_view description,
                  std::u32string_view text) {
  return DescribedBody(encoding, language, description, encoding, text);
}

// TXXX: description and value.
Bytes UserTextBody(TextEncoding encoding, std::u32string_view description, std::u32string_view value) {
  return DescribedBody(encoding, {}, description, encoding, value);
}

// WXXX: description, then the URL, always ISO-8859-1.
Bytes UserUrlBody(TextEncoding encoding, std::u32string_view description, std::u32string_view url) {
  return DescribedBody(encoding, {}, description, TextEncoding::Latin1, url);
}

// PRIV: owner identifier and its zero, then the owner's bytes.
Bytes PrivateBody(std::u32string_view owner, const Bytes& data) {
  Bytes body = Encode(TextEncoding::Latin1, owner);
  body.push_back(0);
  Put(body, data);
  return body;
}

Bytes PictureBody(const Bytes& jpeg) {
  Bytes body = {static_cast<std::uint8_t>(TextEncoding::Latin1)};
  Put(body, Encode(TextEncoding::Latin1, U"image/jpeg"));
  body.push_back(0);            // MIME type terminator
  body.push_back(kFrontCover);  // picture type
  body.push_back(0);            // empty description, its terminator alone
  if (body.size() != kPictureLeadLength) throw std::logic_error("picture lead fields changed length");
  Put(body, jpeg);
  return body;
}

struct DemoFrame {
  std::string_view ID;
  Bytes Body;
};

// Version 3 defines only encodings 0 and 1, but tags with 2 and 3 are met in practice, so the
// version-3 demo carries all four as well; version 4 leans on UTF-8.
std::vector<DemoFrame> DemoFrames(std::uint8_t majorVersion, const Bytes& jpeg) {
  const bool v24 = majorVersion >= 4;
  const TextEncoding plainOrUtf8 = v24 ? TextEncoding::Utf8 : TextEncoding::Latin1;
  std::vector<DemoFrame> frames;
  frames.push_back({"TIT2", TextBody(v24 ? TextEncoding::Utf8 : TextEncoding::Utf16, U"夜明けのメロディ")});
  frames.push_back({"TPE1", TextBody(TextEncoding::Latin1, U"Hélène Müller")});
  frames.push_back({"TALB", TextBody(TextEncoding::Utf16BE, U"Nocturnes – 夜想曲")});
  frames.push_back({"TCOM", TextBody(TextEncoding::Utf8, U"Antonín Dvořák")});
  frames.push_back({"TCON", TextBody(TextEncoding::Latin1, U"Classical")});
  frames.push_back({"TRCK", TextBody(TextEncoding::Latin1, U"3/12")});
  if (v24)
    frames.push_back({"TDRC", TextBody(TextEncoding::Latin1, U"2024-05-17")});
  else
    frames.push_back({"TYER", TextBody(TextEncoding::Latin1, U"2024")});
  frames.push_back({"COMM", CommentBody(TextEncoding::Utf16, "eng", U"Note", U"Recorded at dawn — 録音")});
  frames.push_back({"USLT", CommentBody(plainOrUtf8, "fra", U"", U"Là-haut, sous la lune, la nuit s'achève.")});
  frames.push_back({"TXXX", UserTextBody(plainOrUtf8, U"CATALOGUE", U"ORV-0042")});
  frames.push_back({"WOAR", Encode(TextEncoding::Latin1, U"https://example.com/artists/helene-muller")});
  frames.push_back({"WXXX", UserUrlBody(plainOrUtf8, U"Label", U"https://example.org/")});
  frames.push_back({"PRIV", PrivateBody(U"org.example.orvalis", {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF})});
  frames.push_back({"APIC", PictureBody(jpeg)});
  return frames;
}

// The header's size counts everything after its ten bytes, padding included, in syncsafe form.
void SetTagSize(Id3Image& image) {
  const auto size = static_cast<std::uint32_t>(image.size() - 10);
  if (size >= (1u << 28)) throw std::length_error("tag too large for a syncsafe size");
  for (int i = 0; i < 4; ++i) image.Image[6 + i] = static_cast<std::uint8_t>((size >> (21 - 7 * i)) & 0x7F);
}

}  // namespace

std::vector<std::uint8_t> BuildDemoFile(std::uint8_t majorVersion, const std::vector<std::uint8_t>& jpeg) {
  Id3Image image;
  image.V2Header(majorVersion);
  for (const DemoFrame& frame : DemoFrames(majorVersion, jpeg)) image.Frame(frame.ID, frame.Body, majorVersion);
  image.PadTo(image.size() + kPaddingLength);
  SetTagSize(image);

  // Silent frames: a header, then zero side information and zero main data.
  const std::size_t audioStart = image.size();
  for (int i = 1; i <= kAudioFrameCount; ++i) {
    for (std::uint8_t b : kAudioFrameHeader) image.Byte(b);
    image.PadTo(audioStart + kAudioFrameLength * static_cast<std::size_t>(i));
  }

  image.V1Block("Yoake no Melody", Latin1Text(U"Hélène Müller"), "Nocturnes", "2024", "Orvalis demo file", 3,
                kGenreClassical);
  return image.bytes();
}

std::vector<std::uint8_t> BuildShiftJisFile() {
  // 夜明けのメロディ, 山田花子 and 夜想曲 as a Japanese tagger of the time stored them.
  const std::string title = "\x96\xe9\x96\xbe\x82\xaf\x82\xcc\x83\x81\x83\x8d\x83\x66\x83\x42";
  const std::string artist = "\x8e\x52\x93\x63\x89\xd4\x8e\x71";
  const std::string album = "\x96\xe9\x91\x7a\x8b\xc8";
  const auto latin1Frame = [](const std::string& text) {
    Bytes body = {static_cast<std::uint8_t>(TextEncoding::Latin1)};
    body.insert(body.end(), text.begin(), text.end());
    return body;
  };
  Id3Image image;
  image.V2Header(3);
  image.Frame("TIT2", latin1Frame(title), 3);
  image.Frame("TPE1", latin1Frame(artist), 3);
  image.Frame("TALB", latin1Frame(album), 3);
  image.PadTo(image.size() + kPaddingLength);
  SetTagSize(image);
  const std::size_t audioStart = image.size();
  for (int i = 1; i <= kAudioFrameCount; ++i) {
    for (std::uint8_t b : kAudioFrameHeader) image.Byte(b);
    image.PadTo(audioStart + kAudioFrameLength * static_cast<std::size_t>(i));
  }
  image.V1Block(title, artist, album, "1998", "", 1, 0);
  return image.bytes();
}

}  // namespace samples
