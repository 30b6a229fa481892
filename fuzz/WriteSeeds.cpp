// SPDX-License-Identifier: MIT
// Writes the seed corpus of every fuzz target, one folder per target, from fixture images
// built in memory. Usage: WriteSeeds OUT_FOLDER DECLARED_ID_LIST
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FrameExportInput.h"
#include "FrameValueInput.h"
#include "SettingsFileInput.h"
#include "CharsetText.h"
#include "Id3Image.h"
#include "MpegFrames.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

// An ID with its body but no frame header. The header depends on the tag version, so one fixture
// can go into version 3 and version 4 tags and straight into the value and export inputs.
struct NamedFrame {
  std::string ID;
  Bytes Body;
};

Bytes Text(std::uint8_t encoding, std::string_view text) {
  Bytes body{encoding};
  body.insert(body.end(), text.begin(), text.end());
  return body;
}

// ASCII text as UTF-16: little-endian after FF FE, or big-endian without a mark.
Bytes Utf16(std::string_view text, bool withMark) {
  Bytes bytes;
  if (withMark) bytes = {0xFF, 0xFE};
  // Each char becomes one two-byte unit whose high byte is zero, which is right for ASCII alone; a
  // UTF-8 sequence would turn into several wrong characters. No terminator is added, so callers
  // join {0, 0} where a field ends.
  for (const char c : text) {
    if (withMark) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(0);
    } else {
      bytes.push_back(0);
      bytes.push_back(static_cast<std::uint8_t>(c));
    }
  }
  return bytes;
}

// Nothing is put between the parts: separators, terminators and encoding bytes have to be parts
// themselves.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The description must bring its own terminator, and its width follows the encoding: one zero for
// encoding 0, two for UTF-16. Picture(0, {0}) therefore has an empty description. The image bytes
// open and close with JPEG's markers, FF D8 and FF D9, but hold no picture data.
Bytes Picture(std::uint8_t encoding, const Bytes& description) {
  return Join({{encoding},
               Bytes{'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0},  // MIME type and its zero
               {0x03},                                                      // picture type: front cover
               description,
               {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x02, 0x00, 0xFF, 0xD9}});
}

// The frames of the fixtures, each also a seed of the value and export targets.
std::vector<NamedFrame> Frames() {
  // Longer than the 1023 bytes that EncodeFrameValueInput keeps, so the value seed holds a cut
  // body while the tag images get all 1500 bytes.
  Bytes large(1500);
  // 7 is odd, so the low byte runs through all 256 values before it repeats.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  Bytes longUtf8 = {0x03};
  // 1 + 400 * 3 = 1201 bytes. Cut to 1023 for the value seed, 1022 bytes of text remain: 340 whole
  // characters and two bytes of the next, so the cut falls inside a character.
  for (int i = 0; i < 400; ++i) longUtf8.insert(longUtf8.end(), {0xE3, 0x81, 0x82});
  // The order matters: Images takes the first four as its short set. Strings with a zero inside
  // are given their length, since a plain literal would end at that zero. TALB and TCON contradict
  // their encoding bytes: TALB says 1 but has no byte order mark, TCON says 2 but opens with one.
  // IDs may repeat, because seed names come from a counter.
  return {
      {"TIT2", Text(0, "Seed title")},
      {"TPE1", Join({{0x01}, Utf16("Artist", true)})},
      {"TALB", Join({{0x01}, Utf16("Album", false)})},
      {"TCON", Join({{0x02}, Utf16("Rock", true)})},
      {"TIT3", {0x03, 0xE3, 0x81, 0x82, 'x', 0xC3}},                       // UTF-8, cut at the end
      {"TXXX", Text(0, std::string("desc\0value", 10))},
      {"TXXX", Join({{0x01}, Utf16("desc", true), {0, 0}, Utf16("value", true)})},
      {"COMM", Join({{0x01, 'e', 'n', 'g'}, Utf16("d", true), {0, 0}, Utf16("comment", true)})},
      {"COMM", Text(0, std::string("engd\0t", 6))},
      {"COMM", {0x01, 'e', 'n'}},
      {"USLT", Join({{0x01, 'e', 'n', 'g'}, Utf16("lyrics without end", true)})},
      {"USLT", Text(3, std::string("eng\0words", 9))},
      {"SYLT", {0x01, 'e', 'n', 'g', 0x02, 0x01, 0xFF, 0xFE, 'a', 0}},
      {"TRCK", {0x01, 0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00}},                 // an unpaired surrogate
      {"TPE2", {0x01, 0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}},                 // a surrogate pair
      {"TENC", {0x04, 'A'}},
      {"TCOP", {0xFF, 0xE9}},
      {"TDRC", {}},
      {"USER", Text(0, "engterms")},
      {"UFID", Text('h', "ttp://example.org")},
      {"APIC", Picture(0, {0})},
      {"APIC", Picture(1, Join({Utf16("cover", true), {0, 0}}))},
      {"WXXX", Text(0, std::string("link\0http://example.org", 23))},
      {"PRIV", Text('o', std::string("wner\0\x01\x02\x03", 8))},
      {"PRIV", large},
      {"TIT1", longUtf8},
  };
}

// The image is taken by value, so a chain of temporaries can be passed in. The version for the
// frames is separate from the one in the tag header: "negative-version" puts version 3 frames
// behind a header that says 0x80.
Id3Image WithFrames(Id3Image image, const std::vector<NamedFrame>& frames, std::uint8_t majorVersion) {
  for (const NamedFrame& frame : frames) image.Frame(frame.ID, frame.Body, majorVersion);
  return image;
}

// The length is that of the whole file. Audio fills it up to the last 128 bytes, which an ID3v1
// tag takes: 1024 gives audio up to 896. A length below 128 would wrap round, as the subtraction
// is unsigned.
Id3Image WithV1(Id3Image image, std::size_t length) {
  image.AudioTo(length - 128);
  return image.V1Block("Seed title", "Seed artist", "Seed album", "2024", "Seed comment", 7, 13);
}

// The bytes as a zlib stream of one stored block, made without zlib: header, the block's
// length and its complement, the bytes, their Adler-32.
Bytes StoredZlib(const Bytes& bytes) {
  // A stored block has a 16-bit length, so the input must be shorter than 65536 bytes.
  const auto length = static_cast<std::uint16_t>(bytes.size());
  // 78 01 is the zlib header, and the next 01 marks the last block, stored. The length and its
  // complement follow, low byte first: 11 bytes give 0B 00 F4 FF.
  Bytes stream = {0x78, 0x01, 0x01, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)};
  stream.insert(stream.end(), bytes.begin(), bytes.end());
  // Adler-32 starts at 1 and 0 and takes both sums modulo 65521, so each fits its 16-bit half. The
  // single byte 65 gives a = 66 and b = 66, stored as 00 42 00 42.
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t x : bytes) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  // Most significant byte first, unlike the block's length above.
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return stream;
}

// A compressed frame of each version, the later with a chapter that embeds a frame.
std::pair<Bytes, Bytes> CompressedAndChapterFrames() {
  const Bytes title = Text(0, "Seed title");
  const Bytes stream = StoredZlib(title);
  const auto size = static_cast<std::uint32_t>(title.size());
  Id3Image three;
  // The title body is 11 bytes and its stream 7 + 11 + 4 = 22, so the frame's size is 26: the
  // four-byte inflated size counts as part of the frame. In version 2.3 the flag 0x80 means
  // compressed, and both sizes are plain big-endian numbers.
  three.Raw("TIT2").UInt32BE(4 + static_cast<std::uint32_t>(stream.size())).Byte(0).Byte(0x80).UInt32BE(size).Append(stream);
  Id3Image four;
  // In version 2.4 compression is 0x08, and 0x01 announces the inflated size that follows, hence
  // 0x09. Sizes here are syncsafe, seven bits to a byte.
  four.Raw("TIT2").Syncsafe32(4 + static_cast<std::uint32_t>(stream.size())).Byte(0).Byte(0x09).Syncsafe32(size).Append(stream);
  Id3Image chapter;
  // A chapter is its element ID with a zero, then four 4-byte times and offsets, then embedded
  // frames with headers of their own.
  chapter.Raw("ch1").Byte(0).Fill(16, 0).Frame("TIT2", title, 4);
  four.Frame("CHAP", chapter, 4);
  // The tag header states the size of what follows, so the frames have to be complete before the
  // header is made.
  const auto tag = [](std::uint8_t version, const Id3Image& body) {
    return Id3Image().V2Header(version, 0, static_cast<std::uint32_t>(body.Image.size())).Append(body.Image);
  };
  return {WithV1(tag(3, three), 512), WithV1(tag(4, four), 512)};
}

std::vector<std::pair<std::string, Bytes>> Images(const std::vector<NamedFrame>& frames) {
  // Needs at least four fixtures. These four take 88 bytes with their headers, which leaves room
  // in the 512-byte and 1024-byte images.
  const std::vector<NamedFrame> few(frames.begin(), frames.begin() + 4);
  std::vector<std::pair<std::string, Bytes>> images;
  images.emplace_back("v23-all-frames", WithV1(WithFrames(Id3Image().V2Header(3), frames, 3).PadTo(9000), 12000));
  images.emplace_back("v24-all-frames", WithV1(WithFrames(Id3Image().V2Header(4), frames, 4).PadTo(9000), 12000));
  // A version 2.4 extended header counts its own four size bytes: 12 is 4 + 8.
  images.emplace_back("v24-extended", WithV1(WithFrames(Id3Image().V2Header(4, 0x40).Syncsafe32(12).Field("", 8), few, 4), 1024));
  // Version 2.3 leaves the size bytes out of the count: 6 is just the field after them.
  images.emplace_back("v23-extended", WithV1(WithFrames(Id3Image().V2Header(3, 0x40).UInt32BE(6).Field("", 6), few, 3), 1024));
  // The extended header claims 1025 bytes in a file of 1024.
  images.emplace_back("v24-extended-1025", WithV1(Id3Image().V2Header(4, 0x40).Syncsafe32(1025), 1024));
  // 0x80 is 128 as an unsigned byte and -128 as a signed one.
  images.emplace_back("negative-version", WithV1(WithFrames(Id3Image().V2Header(0x80), few, 3), 1024));
  images.emplace_back("smallest", WithFrames(Id3Image().V2Header(3), few, 3).PadTo(512));
  // 384 + 128 makes a file of 512 bytes. The title and comment of 30 characters fill ID3v1's
  // 30-byte title field and its full comment, leaving no room for a terminating zero.
  images.emplace_back("v1-only", Id3Image().AudioTo(384).V1Block(std::string(30, 'T'), "A", "B", "1999",
                                                                 std::string(30, 'C'), 0, 255));
  // The last frame claims 100000 bytes, but the file ends at 700.
  images.emplace_back("truncated-frame", WithFrames(Id3Image().V2Header(3), few, 3).FrameHeader("APIC", 100000).PadTo(700));
  // The largest 32-bit size: added to an offset in 32 bits, it would wrap round.
  images.emplace_back("huge-claims", WithV1(WithFrames(Id3Image().V2Header(4), few, 4).FrameHeader("PRIV", 0xFFFFFFFF), 1024));
  // Version 2.2 frames have a three-letter ID, a three-byte size and no flags, so this one is
  // written by hand. The length 5 keeps the leading zero of the body.
  images.emplace_back("v22", WithV1(Id3Image().V2Header(2).Raw("TT2").Byte(0).Byte(0).Byte(5).Raw(std::string_view("\0Song", 5)), 1024));
  Id3Image many = Id3Image().V2Header(3);
  // Each frame is a ten-byte header and one byte of body, so the 300 take 3300 bytes and fit
  // before the audio. The body byte starts again at 0 when i reaches 256.
  for (int i = 0; i < 300; ++i) many.Frame(i % 2 ? "TIT2" : "PRIV", {static_cast<std::uint8_t>(i)});
  images.emplace_back("many-frames", WithV1(many, 8192));
  auto [compressed3, compressed4] = CompressedAndChapterFrames();
  images.emplace_back("v23-compressed", std::move(compressed3));
  images.emplace_back("v24-compressed-chapter", std::move(compressed4));
  return images;
}

std::vector<std::pair<std::string, Bytes>> ListTexts(const Bytes& shipped) {
  const auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  Bytes crlf;
  for (const std::uint8_t b : shipped) {
    // The carriage return goes in before each line feed, and the other bytes pass through as they
    // are.
    if (b == '\n') crlf.push_back('\r');
    crlf.push_back(b);
  }
  Bytes longName = bytes("TIT2 ");
  // 300 two-byte characters make a name of 600 bytes on one line.
  for (int i = 0; i < 300; ++i) longName.insert(longName.end(), {0xC3, 0xA9});
  Bytes longText;
  while (longText.size() < 9000) longText.insert(longText.end(), shipped.begin(), shipped.end());
  // Inserts one byte in the middle of a copy and removes nothing, so the text on both sides stays
  // whole. 0xFF equals EOF once it is held in a signed char, 0x1A ends a file read in text mode on
  // Windows, and 0x00 ends a C string.
  const auto cut = [&](std::uint8_t stop) {
    Bytes text = shipped;
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(text.size() / 2), stop);
    return text;
  };
  return {
      {"shipped", shipped},
      {"crlf", crlf},
      {"ff-inside", cut(0xFF)},
      {"ctrl-z-inside", cut(0x1A)},
      {"nul-inside", cut(0x00)},
      {"long-name", longName},
      {"over-7999", longText},
      {"odd-lines", bytes("TIT2\nCOMM\tComment\nAPIC\n\nTIT2 Second\nTAL\nTPE1xName\r\r\nTPE2 bad \xC3(\xFF\n")},
      {"no-final-lf", bytes("TIT2 Title")},
      {"empty", {}},
  };
}

std::vector<std::pair<std::string, Bytes>> ExportInputs(const std::vector<NamedFrame>& frames) {
  std::vector<std::pair<std::string, Bytes>> inputs;
  int n = 0;
  for (const NamedFrame& frame : frames) {
    const auto id = std::find(fuzz::kExportTagIDs.begin(), fuzz::kExportTagIDs.end(), frame.ID);
    const bool listed = id != fuzz::kExportTagIDs.end();
    // An ID outside the list gets the index one past its end, and the ID itself then goes along as
    // text below.
    const auto idChoice = static_cast<std::uint8_t>(listed ? id - fuzz::kExportTagIDs.begin() : fuzz::kExportTagIDs.size());
    const bool text = std::string_view("TCSU").find(frame.ID[0]) != std::string_view::npos;
    // Encoding bytes 0 to 3 become choices 1 to 4 and larger ones 5; a frame without text or with
    // an empty body gets 0. So COMM with 0x01 gives 2, TENC with 0x04 gives 5 and TDRC gives 0.
    // The test for an empty body has to come before Body[0] is read.
    const std::uint8_t encodingChoice = !text || frame.Body.empty() ? 0 : frame.Body[0] <= 3 ? frame.Body[0] + 1 : 5;
    for (const std::uint8_t extension : {0, 4}) {
      // The counter moves for each extension, so the first fixture gives frame-0 and frame-1; the
      // numbers are not fixture indexes.
      inputs.emplace_back("frame-" + std::to_string(n++),
                          fuzz::EncodeFrameExportInput(idChoice, encodingChoice, fuzz::SizeChoice::Exact, extension,
                                                       listed ? "" : frame.ID, frame.Body));
    }
  }
  const Bytes picture = Picture(0, {0});
  // One picture goes through each size choice. The counter is a single byte, so the number of
  // choices has to stay below 256 for the loop to end.
  for (std::uint8_t size = 0; size < fuzz::kSizeChoices; ++size) {
    inputs.emplace_back("size-" + std::to_string(size),
                        fuzz::EncodeFrameExportInput(0, 0, static_cast<fuzz::SizeChoice>(size), 0, "12 dir.x/name",
                                                     picture));
  }
  return inputs;
}

std::vector<std::pair<std::string, Bytes>> SettingsInputs() {
  const std::string_view saved =
      "[Window]\nLeft=100\nTop=120\nRight=662\nBottom=445\n[SettingWindow]\nLeft=8\nTop=8\nRight=200\nBottom=100\n";
  // Beyond the saved form, the texts vary line ends, letter case, spaces, quotes and comments,
  // repeat a section, leave brackets open, put a key before any section and give a number too
  // large for 32 bits.
  const std::vector<std::string_view> texts = {
      saved,
      "[Window]\r\nLeft=100\r\nTop=-8\r\n\r\n[SettingWindow]\r\nRight=300px\r\n",
      "; comment\n[window]\n  left = 7 \nTOP=\"5\"\n[Window]\nLeft=9\n",
      "[Window]\nLeft=1\n[Other]\nx=y\n[Window]\nTop=2",
      "[Window]\r",
      "garbage without sections\nLeft=3",
      "[SettingWindow\nRight=99999999999999999999\n=\n[]\n",
      "",
  };
  std::vector<std::pair<std::string, Bytes>> inputs;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // i % 4 goes through the four section names and leaves bit 0x80 clear, so the file exists.
    // Keys past the sixth wrap round in the parser: 6 picks "Left" again. Values start at -50 and
    // -13, so negative numbers are covered too.
    inputs.emplace_back("text-" + std::to_string(i),
                        fuzz::EncodeSettingsFileInput(static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(i),
                                                      static_cast<int>(i) * 37 - 50, texts[i]));
  }
  // The flag alone in byte 0 leaves section index 0, so this writes Left=640 in Window with no
  // file there before.
  inputs.emplace_back("no-file", fuzz::EncodeSettingsFileInput(fuzz::kNoFile, 0, 640, ""));
  return inputs;
}

// Texts of each script in the page it is often tagged in.
std::vector<std::pair<std::string, Bytes>> CodePageTexts() {
  const std::pair<const char*, const char*> texts[] = {
      {"CP932", "残酷な天使のテーゼ ｶﾀｶﾅ"}, {"EUC-JP", "世界に一つだけの花"}, {"GB18030", "月亮代表我的心 😀"},
      {"BIG5", "甜蜜蜜 鄧麗君"},           {"CP949", "강남스타일"},         {"CP1251", "Группа крови"},
      {"CP1253", "Άννα Βίσση"},           {"WINDOWS-1258", "Tiếng Việt"}, {"TIS-620", "ภาษาไทย"},
      {"UTF-8", "Naïve café 残酷な天使 😀"},
  };
  std::vector<std::pair<std::string, Bytes>> inputs;
  // The page name is both the charset to encode in and the seed's file name, so each has to be
  // unique. The seed holds just the encoded text, not its page.
  for (const auto& [charset, text] : texts) inputs.emplace_back(charset, testsupport::EncodeCharset(text, charset));
  return inputs;
}

using testsupport::MpegFrame;

Bytes Repeat(const Bytes& part, int count) {
  Bytes all;
  for (int i = 0; i < count; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The first frame of a mono stream holding an Info header that counts frames, and a LAME tag.
Bytes InfoFrame(std::uint8_t frames) {
  Bytes frame = testsupport::MpegFrames(1);
  // The 3 after "Info" is a set of flags saying that a frame count and a byte count follow. The
  // frame count is written in its lowest byte alone, so it can reach 255.
  const Bytes info = Join({{'I', 'n', 'f', 'o', 0, 0, 0, 3, 0, 0, 0, frames, 0, 0, 0x10, 0},
                           {'L', 'A', 'M', 'E', '3', '.', '1', '0', '0', 0x24, 0xA0},
                           Bytes(12, 0),
                           {0x24, 0x06, 0x40, 0, 0, 0, 0, 0, 0, 0x0A, 0x00, 0x12, 0x34, 0x56, 0x78}});
  // An MPEG-1 mono Layer III frame has 4 bytes of header and 17 of side information, and the Info
  // header starts right after them. Copying over the frame's bytes, not inserting, keeps its
  // length, so the next frame still starts where the header says.
  std::copy(info.begin(), info.end(), frame.begin() + 4 + 17);
  return frame;
}

// Streams of MPEG audio frames, clean and with the faults a walk meets.
std::vector<std::pair<std::string, Bytes>> AudioImages() {
  const Bytes frames = testsupport::MpegFrames(6);
  // 128 kbit/s at 44100 Hz: 144 * 128000 / 44100 is 417 whole bytes. The length has to match the
  // header, or a walk would not land on the next frame.
  const Bytes stereo = MpegFrame(0xFB, 0x90, 0x00, 417);
  const Bytes mpeg2 = MpegFrame(0xF3, 0x80, 0x00, 208);       // MPEG-2 Layer III, 64 kbit/s, 22050 Hz
  // A free-format header gives no bit rate, so the length shows only in the distance to the next
  // header; that takes more than one frame of equal length.
  const Bytes freeFormat = MpegFrame(0xFB, 0x00, 0x00, 600);  // MPEG-1 Layer III, free format
  // 0xFA differs from 0xFB in the lowest bit, which is clear when a checksum follows the header.
  const Bytes protectedFrame = MpegFrame(0xFA, 0x90, 0x00, 417);
  const Bytes layer2 = MpegFrame(0xFD, 0x80, 0x00, 417);      // MPEG-1 Layer II, 128 kbit/s
  const Bytes layer1 = MpegFrame(0xFF, 0x40, 0xC0, 136);      // MPEG-1 Layer I, 128 kbit/s, mono
  Bytes id3v1 = {'T', 'A', 'G'};
  id3v1.resize(128, 0);
  // The tag's size of 11 leaves out its own ten-byte header: ten bytes of frame header and one of
  // body, 21 bytes in all.
  const Bytes id3v2 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 11, 'T', 'I', 'T', '2', 0, 0, 0, 1, 0, 0, 0};
  // The false sync repeats the stereo header inside six bytes of junk. A frame of 417 bytes from
  // there would end five bytes before a real header, so following the length exposes it.
  // "cut-last-frame" keeps 100 of 417 bytes, and "info-miscounted" claims 200 frames before a
  // short stream.
  return {
      {"clean", frames},
      {"junk-before", Join({Bytes(100, 0x55), frames})},
      {"junk-between", Join({Repeat(stereo, 3), Bytes(50, 0x55), Repeat(stereo, 3)})},
      {"false-sync-in-junk", Join({Repeat(stereo, 3), {0x11, 0xFF, 0xFB, 0x90, 0x00, 0x22}, Repeat(stereo, 3)})},
      {"stream-change", Join({Repeat(stereo, 3), Repeat(mpeg2, 3)})},
      {"free-format", Repeat(freeFormat, 4)},
      {"protected", Repeat(protectedFrame, 4)},
      {"layer-2", Repeat(layer2, 4)},
      {"layer-1", Repeat(layer1, 4)},
      {"id3v1-inside", Join({Repeat(stereo, 3), id3v1, Repeat(stereo, 3)})},
      {"id3v2-inside", Join({Repeat(stereo, 3), id3v2, Repeat(stereo, 3)})},
      {"cut-last-frame", Join({Repeat(stereo, 3), Bytes(stereo.begin(), stereo.begin() + 100)})},
      {"info-lame", Join({InfoFrame(5), frames})},
      {"info-miscounted", Join({InfoFrame(200), frames})},
  };
}

void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  // Binary mode keeps line feeds as they are, and an older seed of the same name is replaced.
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // This catches a failed open too, since writing to a stream that did not open leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
}

Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Stream buffer iterators take the raw bytes; formatted reading would skip white space.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: WriteSeeds OUT_FOLDER DECLARED_ID_LIST\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Built once, so the tag images, value seeds and export seeds share the same bodies.
  const std::vector<NamedFrame> frames = Frames();
  for (const auto& [name, bytes] : Images(frames)) {
    Write(out / "ReadTagsFuzzer", name + ".mp3", bytes);
    Write(out / "ByteTextsFuzzer", name + ".mp3", bytes);
  }
  int n = 0;
  for (const NamedFrame& frame : frames) {
    // Numbered, as IDs such as COMM occur more than once. A listed ID is stored as its index, so
    // TXXX becomes 2. TDRC is not listed and becomes kFreeID and four bytes, 'T' as 84 - 48 = 36,
    // which the parser turns back into 'T'.
    Write(out / "FrameValueFuzzer", "frame-" + std::to_string(n++), fuzz::EncodeFrameValueInput(frame.ID, frame.Body));
  }
  // The list is read only now, so if it cannot be opened, the exception ends the program with the
  // folders above already written.
  for (const auto& [name, bytes] : ListTexts(ReadAll(argv[2]))) Write(out / "DeclaredIDListFuzzer", name, bytes);
  for (const auto& [name, bytes] : ExportInputs(frames)) Write(out / "FrameExportFuzzer", name, bytes);
  for (const auto& [name, bytes] : SettingsInputs()) Write(out / "SettingsFileFuzzer", name, bytes);
  for (const auto& [name, bytes] : AudioImages()) Write(out / "AudioWalkFuzzer", name + ".mp3", bytes);
  for (const auto& [name, bytes] : CodePageTexts()) Write(out / "CodePageFuzzer", name, bytes);
  return 0;
}
