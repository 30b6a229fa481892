// SPDX-License-Identifier: MIT
#include "BenchImages.h"

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include <zlib.h>

#include "Id3Image.h"
#include "LameCrc.h"
#include "MpegFrames.h"
#include "TextConvert.h"

namespace bench {
namespace {

using testsupport::Id3Image;

constexpr std::size_t kPadding = 1024;
constexpr std::size_t kAudioLength = 4096;  // a few audio frames: the floors read the whole file

// A fixed-seed generator, so every run and every machine builds the same bytes.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : State(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  std::uint32_t Next(std::uint32_t bound) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>((State >> 33) % bound);
  }

 private:
  std::uint64_t State;
};

void AppendUtf16(Bytes& out, std::u16string_view text, bool littleEndian) {
  for (const char16_t unit : text) {
    const auto high = static_cast<std::uint8_t>(unit >> 8), low = static_cast<std::uint8_t>(unit);
    out.push_back(littleEndian ? low : high);
    out.push_back(littleEndian ? high : low);
  }
}

// The texts below hold no surrogates, so each unit is one character.
void AppendUtf8(Bytes& out, std::u16string_view text) {
  std::string utf8;
  for (const char16_t c : text) tagread::AppendUtf8(utf8, c);
  out.insert(out.end(), utf8.begin(), utf8.end());
}

// One string in the given encoding: 0 Latin-1 (texts below 256 only), 1 UTF-16 with a
// little-endian mark, 2 UTF-16BE, 3 UTF-8. With a terminator when one follows.
void AppendText(Bytes& out, std::uint8_t encoding, std::u16string_view text, bool terminated) {
  switch (encoding) {
    case 0:
      for (const char16_t c : text) out.push_back(static_cast<std::uint8_t>(c));
      if (terminated) out.push_back(0);
      return;
    case 1:
      out.push_back(0xFF);
      out.push_back(0xFE);
      AppendUtf16(out, text, true);
      break;
    case 2:
      AppendUtf16(out, text, false);
      break;
    default:
      AppendUtf8(out, text);
      if (terminated) out.push_back(0);
      return;
  }
  if (terminated) out.insert(out.end(), {0, 0});
}

Bytes TextBody(std::uint8_t encoding, std::u16string_view text) {
  Bytes body{encoding};
  AppendText(body, encoding, text, false);
  return body;
}

// TXXX and WXXX-like bodies: encoding, description and its terminator, then the value.
Bytes DescribedTextBody(std::uint8_t encoding, std::u16string_view description, std::u16string_view value) {
  Bytes body{encoding};
  AppendText(body, encoding, description, true);
  AppendText(body, encoding, value, false);
  return body;
}

// COMM and USLT: encoding, language, description and its terminator, then the text.
Bytes CommentBody(std::uint8_t encoding, std::u16string_view description, std::u16string_view text) {
  Bytes body{encoding, 'e', 'n', 'g'};
  AppendText(body, encoding, description, true);
  AppendText(body, encoding, text, false);
  return body;
}

// APIC: encoding 0, "image/jpeg", picture type 3 (front cover), an empty description,
// then bytes that start and end like a JPEG file.
Bytes PictureBody(std::size_t pictureSize, std::uint64_t seed) {
  Bytes body;
  body.reserve(pictureSize + 16);
  body.push_back(0x00);
  const std::string_view mime = "image/jpeg";
  body.insert(body.end(), mime.begin(), mime.end());
  body.insert(body.end(), {0x00, 0x03, 0x00});
  const std::size_t start = body.size();
  body.insert(body.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00});
  Lcg random(seed);
  const std::size_t end = start + pictureSize - 2;
  while (body.size() < end) {
    // Three bytes a step: a 16 MiB picture is made in a moment.
    const std::uint32_t bits = random.Next(1u << 24);
    for (int shift = 0; shift < 24 && body.size() < end; shift += 8) body.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  body.insert(body.end(), {0xFF, 0xD9});
  return body;
}

Bytes RandomBytes(Lcg& random, std::size_t count) {
  Bytes bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(random.Next(256)));
  return bytes;
}

std::u16string Words(Lcg& random, std::size_t minLength, std::size_t maxLength) {
  static constexpr std::u16string_view kWords[] = {
      u"night", u"harbour", u"light", u"río", u"café", u"blue", u"song", u"für", u"élan",
      u"window", u"river", u"echo", u"north", u"garden", u"océan", u"midnight", u"road"};
  const std::size_t length = minLength + random.Next(static_cast<std::uint32_t>(maxLength - minLength + 1));
  std::u16string text;
  while (text.size() < length) {
    if (!text.empty()) text += u' ';
    text += kWords[random.Next(std::size(kWords))];
  }
  text.resize(length);
  return text;
}

// Pads the tag and writes its true size into the header (syncsafe, bytes 6 to 9), which
// other readers need to find the frames; then a little audio and an ID3v1 block.
Id3Image& EndOfFile(Id3Image& image) {
  const std::size_t tagSize = image.size() + kPadding - 10;
  for (int i = 0; i < 4; ++i) image.Image[9 - i] = static_cast<std::uint8_t>((tagSize >> (7 * i)) & 0x7F);
  image.PadTo(image.size() + kPadding).AudioTo(image.size() + kPadding + kAudioLength);
  return image.V1Block("Morning Light", "Ana Mirela", "Cancoes do Farol", "2019", "bench", 7, 17);
}

struct TextFrame {
  const char* ID;
  std::uint8_t Encoding;
  std::u16string_view Text;
};

// The song's text frames, mostly as taggers write them: UTF-16 with a mark for names,
// Latin-1 for numbers, a few in UTF-16BE and UTF-8.
constexpr TextFrame kSongTexts[] = {
    {"TIT2", 1, u"Morning Light Over the Harbour"},
    {"TPE1", 1, u"Ana Mirela & Os Faróis"},
    {"TALB", 1, u"Canções do Farol"},
    {"TRCK", 0, u"7/12"},
    {"TPOS", 0, u"1/1"},
    {"TYER", 0, u"2019"},
    {"TCON", 0, u"(17)Rock"},
    {"TCOM", 2, u"Mirela Antunes"},
    {"TPE2", 1, u"Ana Mirela"},
    {"TENC", 0, u"Bench Encoder"},
    {"TSSE", 0, u"LAME 3.100 -V 2"},
    {"TCOP", 3, u"℗ 2019 Farol Records"},
    {"TPUB", 3, u"Farol Records"},
    {"TBPM", 0, u"118"},
    {"TLEN", 0, u"243000"},
    {"TSOP", 1, u"Mirela, Ana"},
    {"TKEY", 0, u"Am"},
    {"TLAN", 0, u"por"},
    {"TMED", 0, u"DIG"},
};

std::u16string Lyrics() {
  std::u16string lyrics;
  for (int line = 0; line < 40; ++line) lyrics += u"A lanterna acende o mar, e a noite volta a cantar\n";
  return lyrics;
}

constexpr int kFrames = 137812;  // 60 minutes of 1152 samples at 44100 Hz
constexpr std::size_t kInfoFrame = 1044;

void Put32(Bytes& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// MPEG-1 Layer III frames at 320 kbit/s with padding where the rate needs it, their data
// random, their reservoir unused; an Info frame with a LAME tag in front.
Bytes HourOfAudio() {
  Bytes file(kInfoFrame, 0);
  std::mt19937 random(320);
  long long owed = 0;  // padding as an encoder spreads it: 1044.897... bytes a frame
  for (int i = 0; i < kFrames; ++i) {
    owed += 144 * 320000 % 44100;
    const bool pad = owed >= 44100;
    if (pad) owed -= 44100;
    const std::size_t at = file.size();
    file.resize(at + kInfoFrame + (pad ? 1 : 0));
    file[at] = 0xFF;
    file[at + 1] = 0xFB;
    file[at + 2] = static_cast<std::uint8_t>(0xE0 | (pad ? 2 : 0));
    file[at + 3] = 0x44;
    for (std::size_t j = at + 36; j < file.size(); ++j) file[j] = static_cast<std::uint8_t>(random());
  }
  file[0] = 0xFF, file[1] = 0xFB, file[2] = 0xE0, file[3] = 0x44;
  std::copy_n("Info", 4, file.begin() + 36);
  Put32(file, 40, 0x0F);
  Put32(file, 44, kFrames);
  Put32(file, 48, static_cast<std::uint32_t>(file.size()));
  std::copy_n("LAME3.100", 9, file.begin() + 156);
  file[165] = 0x01;
  file[177] = 0x24, file[178] = 0x00, file[179] = 0x00;  // delay 576, padding 0
  Put32(file, 184, static_cast<std::uint32_t>(file.size()));
  const std::uint16_t music = mpegaudio::LameCrc(std::span(file).subspan(kInfoFrame));
  file[188] = static_cast<std::uint8_t>(music >> 8), file[189] = static_cast<std::uint8_t>(music);
  const std::uint16_t tag = mpegaudio::LameCrc(std::span(file).first(190));
  file[190] = static_cast<std::uint8_t>(tag >> 8), file[191] = static_cast<std::uint8_t>(tag);
  return file;
}

}  // namespace

Bytes TypicalSongImage() {
  constexpr std::uint8_t kVersion = 3;
  Id3Image image;
  image.V2Header(kVersion);
  // 14 plain text frames and one TXXX: 15 text frames.
  for (std::size_t i = 0; i < 14; ++i)
    image.Frame(kSongTexts[i].ID, TextBody(kSongTexts[i].Encoding, kSongTexts[i].Text), kVersion);
  image.Frame("TXXX", DescribedTextBody(1, u"REPLAYGAIN_TRACK_GAIN", u"-7.85 dB"), kVersion);
  image.Frame("COMM", CommentBody(1, u"", u"Recorded live at the harbour, spring 2019."), kVersion);
  image.Frame("USLT", CommentBody(1, u"", Lyrics()), kVersion);  // about 4 KB: a large body
  image.Frame("APIC", PictureBody(100 * 1024, 1), kVersion);
  return EndOfFile(image).Image;
}

Bytes ManyFramesImage() {
  constexpr std::uint8_t kVersion = 4;
  constexpr std::size_t kFrameCount = 100'000;
  static constexpr const char* kTextIDs[] = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "TCOM",
                                             "TPE2", "TPOS", "TENC", "TSSE", "TBPM", "TKEY", "TLEN",
                                             "TMED", "TSRC", "TDRC", "TSOP", "TIT3", "TOPE"};
  // Frames that common taggers write but the list does not declare.
  static constexpr const char* kUnknownIDs[] = {"TCMP", "TSO2", "NCON", "XSOP"};
  Lcg random(2);
  Id3Image image;
  image.V2Header(kVersion);
  for (std::size_t i = 0; i < kFrameCount; ++i) {
    const std::uint32_t kind = random.Next(100);
    const auto encoding = static_cast<std::uint8_t>(random.Next(4));
    if (kind < 58) {
      image.Frame(kTextIDs[random.Next(std::size(kTextIDs))], TextBody(encoding, Words(random, 3, 40)), kVersion);
    } else if (kind < 64) {
      image.Frame("TXXX", DescribedTextBody(encoding, Words(random, 4, 20), Words(random, 2, 30)), kVersion);
    } else if (kind < 74) {
      image.Frame("COMM", CommentBody(encoding, u"", Words(random, 10, 120)), kVersion);
    } else if (kind < 76) {
      image.Frame("USLT", CommentBody(encoding, u"", Words(random, 100, 400)), kVersion);
    } else if (kind < 83) {
      Bytes body{'W', 'M', '/', 'M', 'e', 'd', 'i', 'a', 'C', 'l', 'a', 's', 's', 'I', 'D', 0};
      const Bytes data = RandomBytes(random, 16);
      body.insert(body.end(), data.begin(), data.end());
      image.Frame("PRIV", body, kVersion);
    } else if (kind < 87) {
      Bytes body{'r', 'a', 't', 'e', 'r', '@', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0};
      body.push_back(static_cast<std::uint8_t>(random.Next(256)));
      const Bytes counter = RandomBytes(random, 4);
      body.insert(body.end(), counter.begin(), counter.end());
      image.Frame("POPM", body, kVersion);
    } else if (kind < 90) {
      Bytes body{'h', 't', 't', 'p', ':', '/', '/', 'i', 'd', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0};
      const Bytes id = RandomBytes(random, 36);
      body.insert(body.end(), id.begin(), id.end());
      image.Frame("UFID", body, kVersion);
    } else if (kind < 94) {
      Bytes body{0x00, 0x00};  // encoding 0, empty description and its terminator
      const std::string_view url = "https://example.org/artist/";
      body.insert(body.end(), url.begin(), url.end());
      AppendText(body, 0, Words(random, 3, 20), false);
      image.Frame("WXXX", body, kVersion);
    } else if (kind < 97) {
      image.Frame("PCNT", RandomBytes(random, 4), kVersion);
    } else {
      const char* id = kUnknownIDs[random.Next(std::size(kUnknownIDs))];
      image.Frame(id, id[0] == 'T' ? TextBody(encoding, Words(random, 1, 10)) : RandomBytes(random, 12), kVersion);
    }
  }
  return EndOfFile(image).Image;
}

Bytes LargePictureImage() {
  constexpr std::uint8_t kVersion = 3;
  Id3Image image;
  image.V2Header(kVersion);
  // The body is 16 MiB: the picture and its 14 leading bytes.
  image.Frame("APIC", PictureBody(16 * 1024 * 1024 - 14, 3), kVersion);
  return EndOfFile(image).Image;
}

Bytes CompressedPictureImage() {
  constexpr std::uint8_t kVersion = 3;
  const Bytes picture = PictureBody(16 * 1024 * 1024 - 14, 4);
  Bytes compressed(compressBound(static_cast<uLong>(picture.size())));
  uLongf length = static_cast<uLongf>(compressed.size());
  compress2(compressed.data(), &length, picture.data(), static_cast<uLong>(picture.size()), Z_DEFAULT_COMPRESSION);
  compressed.resize(length);
  Id3Image image;
  image.V2Header(kVersion);
  // The compression flag, then the decompressed size before the stream.
  image.Raw("APIC").UInt32BE(static_cast<std::uint32_t>(4 + compressed.size())).Byte(0).Byte(0x80);
  image.UInt32BE(static_cast<std::uint32_t>(picture.size())).Append(compressed);
  return EndOfFile(image).Image;
}

Bytes CorpusSongImage(std::size_t index) {
  Lcg random(1000 + index);
  const auto version = static_cast<std::uint8_t>(index % 2 == 0 ? 3 : 4);
  // 15 to 20 frames in all: 12 to 17 texts, COMM, TXXX and APIC.
  const std::size_t textCount = 12 + random.Next(6);
  Id3Image image;
  image.V2Header(version);
  const std::u16string title = u"Track " + std::u16string(1, static_cast<char16_t>(u'A' + index % 26)) + u" " +
                               Words(random, 5, 25);
  image.Frame("TIT2", TextBody(1, title), version);
  for (std::size_t i = 1; i < textCount; ++i)
    image.Frame(kSongTexts[i].ID, TextBody(kSongTexts[i].Encoding, kSongTexts[i].Text), version);
  image.Frame("TXXX", DescribedTextBody(1, u"REPLAYGAIN_TRACK_GAIN", u"-6.20 dB"), version);
  image.Frame("COMM", CommentBody(random.Next(2) == 0 ? 0 : 1, u"", Words(random, 10, 80)), version);
  image.Frame("APIC", PictureBody(30 * 1024 + random.Next(70 * 1024), index), version);
  return EndOfFile(image).Image;
}

Bytes LibrarySongImage(std::size_t index) {
  Lcg random(500000 + index);
  const auto version = static_cast<std::uint8_t>(index % 2 == 0 ? 3 : 4);
  Id3Image image;
  image.V2Header(version);
  const std::u16string title = Words(random, 5, 30);
  image.Frame("TIT2", TextBody(1, title), version);
  if (index % 10 == 0) image.Frame("TIT2", TextBody(1, title), version);
  image.Frame("TPE1", TextBody(0, Words(random, 4, 20)), version);
  image.Frame("TALB", TextBody(1, Words(random, 4, 30)), version);
  const std::string track = std::to_string(1 + index % 12);
  image.Frame("TRCK", TextBody(0, std::u16string(track.begin(), track.end())), version);
  image.Frame("APIC", PictureBody(2048, index), version);
  return EndOfFile(image).Image;
}

Bytes HourOfAudioImage() { return HourOfAudio(); }

Bytes WithAudio(Bytes image) {
  constexpr std::size_t kSongFrames = 190;
  const Bytes audio = testsupport::MpegFrames(kSongFrames);
  image.insert(image.end(), audio.begin(), audio.end());
  return image;
}

}  // namespace bench
