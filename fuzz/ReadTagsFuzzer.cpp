// SPDX-License-Identifier: MIT
// ReadTags on a file made from the input, through the real file layer, checked against a
// plain re-reading of the same bytes: every record, every text, every status. The listing's
// read of only the shown bytes, through small reads, must give the same rows.
#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "Latin1Text.h"
#include "MemFile.h"
#include "TagReader.h"

namespace {

using fuzz::Require;

// The list every input is read with, and the names it must give.
constexpr std::string_view kListText =
    "TIT2 Title\n"
    "COMM\tComments\n"
    "APIC:Attached picture\n"
    "TPE1\n"
    "TALBxAlbum name\n"
    "TCON\t Genre \r\n"
    "TIT2 Not the first\n"
    "PRIV Private\r\n"
    "TXXX bad\xC3(utf8\n"
    "WXXX \xE3\x81\x82 link\n";

// Worked out by hand from kListText, so the two change together. The first TIT2 line wins, the
// fifth character is dropped whatever it is (the x of TALBx), TCON keeps its spaces but loses CR
// LF, and the broken byte in TXXX becomes U+FFFD.
const std::map<std::string, std::string, std::less<>> kNames = {
    {"TIT2", "Title"},          {"COMM", "Comments"}, {"APIC", "Attached picture"},
    {"TPE1", ""},               {"TALB", "Album name"}, {"TCON", " Genre "},
    {"PRIV", "Private"},        {"TXXX", "bad\xEF\xBF\xBD(utf8"}, {"WXXX", "\xE3\x81\x82 link"},
};

// A declared but empty name stays empty, as for TPE1; only an ID that is not in the list gives
// "(Unknown ID)".
std::string ExpectedName(std::string_view id) {
  const auto found = kNames.find(id);
  return found == kNames.end() ? "(Unknown ID)" : found->second;
}

// Each byte is widened before its shift, so a high top byte does not shift into the sign of an
// int. The bytes 00 00 01 02 give 258.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Every byte enters whole, top bit included.
std::uint32_t Syncsafe(const std::uint8_t* p) {
  // Seven bits a place: 00 00 02 01 gives 2 * 128 + 1 = 257. Even four 0xFF bytes sum to about 539
  // million, so nothing overflows.
  return std::uint32_t{p[0]} * 2097152u + std::uint32_t{p[1]} * 16384u + std::uint32_t{p[2]} * 128u + p[3];
}

struct V1Field {
  std::string Label, Text;
};

// BodyAt is an offset into the input, so the body can be compared in place.
struct Frame {
  std::string ID;
  std::size_t BodyAt;
  std::uint32_t Size;
};

// V1 can be filled even when Status is an error, because the ID3v1 block is read before the
// extended header is judged.
struct Expected {
  tagread::ReadStatus Status = tagread::kReadOk;
  std::vector<V1Field> V1;
  std::string VersionLabel;
  std::vector<Frame> Frames;
};

// Takes the last 128 bytes of the file. Fields that are unset give no entry, so the number of
// entries varies.
std::vector<V1Field> ReadV1(const std::uint8_t* block) {
  std::vector<V1Field> fields;
  if (std::memcmp(block, "TAG", 3) != 0) return fields;
  const auto text = [&](const char* label, std::size_t at, std::size_t width) {
    if (block[at] == 0) return;
    // The text ends at its first zero or at the full width, so a 30-character title needs no
    // terminator. Trailing spaces stay.
    const std::size_t n = static_cast<std::size_t>(std::find(block + at, block + at + width, 0) - (block + at));
    fields.push_back({label, testsupport::Latin1AsUtf8({block + at, n})});
  };
  text("[v1]title", 3, 30);
  text("[v1]artist", 33, 30);
  text("[v1]album", 63, 30);
  text("[v1]year", 93, 4);
  text("[v1]comment", 97, 30);
  // The track number lies inside the comment's 30 bytes. The zero required at 125 also ends the
  // comment there or earlier, so the number never shows up in its text.
  if (block[125] == 0 && block[126] != 0) fields.push_back({"[v1]track", std::to_string(block[126])});
  if (block[127] != 0) fields.push_back({"[v1]genre", std::to_string(block[127])});
  return fields;
}

Expected Reread(const std::uint8_t* data, std::size_t size) {
  Expected expected;
  // Besides giving the status, this makes the fixed offsets below readable: the last 128 bytes,
  // the ten header bytes and the extended header's length.
  if (size < 512) {
    expected.Status = tagread::kFileTooShort;
    return expected;
  }
  expected.V1 = ReadV1(data + size - 128);
  if (std::memcmp(data, "ID3", 3) != 0) return expected;
  // Signed, so 0xFF gives "[v2.-1]", and versions from 0x80 up fail the version > 3 test below and
  // read plain big-endian frame sizes.
  const auto version = static_cast<std::int8_t>(data[3]);
  expected.VersionLabel = "[v2." + std::to_string(version) + "]";
  std::size_t at = 10;
  if (data[5] & 0x40) {
    std::uint64_t skip;
    if (version == 3) {
      // Here the length leaves out its own four bytes, so 1020 is the most allowed. The 64-bit
      // skip keeps the + 4 from wrapping.
      skip = Be32(data + at);
      if (skip + 4 > 1024) expected.Status = tagread::kExtendedHeaderTooLarge;
    } else {
      const std::uint32_t length = Syncsafe(data + at);
      if (length > 1024) expected.Status = tagread::kExtendedHeaderTooLarge;
      // Here the length counts its own four bytes. A length of 10 leaves 6 to skip, the same place
      // as a version 3 length of 6: 10 + 4 + 6 = 20. Below 4 the subtraction would wrap.
      skip = length < 4 ? 0 : length - 4;
    }
    if (expected.Status != tagread::kReadOk) return expected;
    // Held to size, because a file of 512 bytes may declare 1024 and size - at below must not
    // wrap.
    at = static_cast<std::size_t>(std::min<std::uint64_t>(at + 4 + skip, size));
  }
  for (;;) {
    if (size - at < 10) break;
    // Zero padding fails this test and so ends the frames. The tag size in the header is not
    // consulted; only the bytes themselves stop the loop.
    if (!std::all_of(data + at, data + at + 4, [](std::uint8_t b) { return b >= 0x30 && b <= 0x5A; })) break;
    const std::uint32_t length = version > 3 ? Syncsafe(data + at + 4) : Be32(data + at + 4);
    const std::size_t bodyAt = at + 10;
    // Compared with what remains, so a huge length cannot overflow a sum. A frame cut off by the
    // end of the file is dropped, while one of length 0 is kept.
    if (size - bodyAt < length) break;
    expected.Frames.push_back({std::string(reinterpret_cast<const char*>(data + at), 4), bodyAt, length});
    at = bodyAt + length;
  }
  return expected;
}

void CheckText(const std::string& text, const char* promise) { Require(fuzz::IsValidUtf8(text), promise); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::MemFile list(kListText);
  static fuzz::MemFile mp3;
  mp3.Fill(data, size);

  tagread::TagRecord before;
  before.TagName = "held before the read";
  before.Data = {1, 2, 3};
  // Starting with a record already in the list shows that reading appends and leaves earlier rows
  // alone.
  tagread::RecordList records{before};
  tagread::TagReader reader(list.Path());
  const tagread::ReadStatus status = reader.ReadTags(mp3.Path(), records);
  const Expected expected = Reread(data, size);

  Require(status == expected.Status, "status as the bytes give it");
  Require(records.size() == 1 + expected.V1.size() + expected.Frames.size(), "one record per field and frame");
  Require(records[0].TagName == before.TagName && records[0].Data == before.Data, "earlier records stay in front");

  bool inFrames = false;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    CheckText(record.TagName, "TagName is UTF-8");
    CheckText(record.Attribute, "Attribute is UTF-8");
    CheckText(record.Encoding, "Encoding is UTF-8");
    // An empty TagID is what tells an ID3v1 row from a frame row.
    if (record.TagID.empty()) {
      Require(!inFrames, "ID3v1 records come first");
      const V1Field& field = expected.V1.at(i - 1);
      Require(record.TagName == field.Label && record.Attribute == field.Text, "ID3v1 field as stored");
      Require(record.Encoding.empty() && record.Size.empty() && record.Data.empty(), "ID3v1 record has no frame");
      continue;
    }
    inFrames = true;
    Require(record.TagID.size() == 4, "TagID has four characters");
    Require(std::all_of(record.TagID.begin(), record.TagID.end(), [](char c) { return c >= 0x30 && c <= 0x5A; }),
            "TagID characters in 0x30-0x5A");
    Require(record.Size == std::to_string(record.Data.size()), "Data length equals Size");
    Require(i - 1 >= expected.V1.size(), "frames follow every ID3v1 record");
    // Record 0 is the one held before the read. With three ID3v1 fields, record 4 is frame 4 - 1 -
    // 3 = 0; the check above keeps this from wrapping.
    const Frame& frame = expected.Frames.at(i - 1 - expected.V1.size());
    Require(record.TagID == frame.ID, "frames in file order");
    Require(record.Data.size() == frame.Size && std::equal(record.Data.begin(), record.Data.end(), data + frame.BodyAt),
            "Data is the body as stored");
    Require(record.TagName == expected.VersionLabel + ExpectedName(frame.ID), "TagName is version and declared name");

    // Zeroed anew for each frame, so a value that took in bytes left by an earlier frame can
    // differ here. Only the start of a long body is decoded, though Data holds it whole.
    tagread::BodyWindow window{};
    const std::size_t windowLength = std::min<std::size_t>(frame.Size, tagread::kMaxWindowLength);
    std::copy_n(record.Data.begin(), windowLength, window.begin());
    tagread::TagRecord decoded;
    tagread::TagReader::DecodeFrameValue(frame.ID, window, windowLength, decoded);
    Require(record.Encoding == decoded.Encoding && record.Attribute == decoded.Attribute,
            "value decoded from the body's first bytes");
  }

  tagread::RecordList shown;
  // A second reader over the same file, with other read sizes and less body kept, so that neither
  // can change a row unnoticed.
  tagread::TagReader listing(list.Path(), tagread::OpenInputFileInSmallReads, tagread::BodyRead::ShownBytes,
                             tagread::ListReload::WhenChanged);
  Require(listing.ReadTags(mp3.Path(), shown) == status, "the listing's read gives the same status");
  Require(shown.size() + 1 == records.size(), "the listing's read gives the same rows");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The listing started from an empty list, so its row i stands beside record i + 1.
    const tagread::TagRecord &a = shown[i], &b = records[i + 1];
    Require(a.TagName == b.TagName && a.TagID == b.TagID && a.Size == b.Size && a.Encoding == b.Encoding &&
                a.Attribute == b.Attribute,
            "the listing's rows are the whole read's, byte for byte");
    Require(a.Data.empty(), "the listing's read keeps no body");
  }
  return 0;
}
