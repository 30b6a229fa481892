// SPDX-License-Identifier: MIT
#include "JsonLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "TextConvert.h"

namespace cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What a byte of valid text becomes: itself, or an escape of two or six characters. C0, DEL
// and C1 are escaped too: a terminal that shows the JSON acts on them raw. Entries from 256
// are the C1 characters U+0080..U+009F, written over their lead byte 0xC2.
struct EscapedByte {
  char Text[8];
  std::uint8_t Length;
};

constexpr EscapedByte UnicodeEscape(unsigned code) {
  return {{'\\', 'u', '0', '0', kHexDigits[code >> 4], kHexDigits[code & 0x0F]}, 6};
}

constexpr std::array<EscapedByte, 256 + 32> kEscapes = [] {
  std::array<EscapedByte, 256 + 32> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = {{static_cast<char>(c)}, 1};
  for (unsigned c = 0; c < 0x20; ++c) table[c] = UnicodeEscape(c);
  table[0x7F] = UnicodeEscape(0x7F);
  table['"'] = {{'\\', '"'}, 2};
  table['\\'] = {{'\\', '\\'}, 2};
  table['\n'] = {{'\\', 'n'}, 2};
  table['\t'] = {{'\\', 't'}, 2};
  for (unsigned c = 0x80; c < 0xA0; ++c) table[256 + c - 0x80] = UnicodeEscape(c);
  return table;
}();

// Two base64 digits for each 12 bits: a group of three bytes takes two lookups.
constexpr std::array<std::array<char, 2>, 4096> kBase64Pairs = [] {
  std::array<std::array<char, 2>, 4096> table{};
  for (unsigned bits = 0; bits < 4096; ++bits) table[bits] = {kBase64Digits[bits >> 6], kBase64Digits[bits & 0x3F]};
  return table;
}();

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;

// True when none of the eight bytes at p needs an escape, so they go out as they are.
bool IsPlainAscii(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const auto hasZeroByte = [](std::uint64_t v) { return (v - kEachByte) & ~v & (kEachByte << 7); };
  const std::uint64_t special = (word & (kEachByte << 7)) | hasZeroByte(word & ~(kEachByte * 0x1F)) |
                                hasZeroByte(word ^ (kEachByte * '"')) | hasZeroByte(word ^ (kEachByte * '\\')) |
                                hasZeroByte(word ^ (kEachByte * 0x7F));
  return special == 0;
}

}  // namespace

// Eight plain bytes go out in one step; the rest one table step a byte and no branch, as
// binary bodies shown as text mix plain bytes and escapes at random. valid must be
// well-formed UTF-8, so 0xC2 is always a lead byte.
char* PutJsonEscaped(std::string_view valid, char* p) {
  unsigned previous = 0, beforePrevious = 0;
  std::size_t i = 0;
  while (i < valid.size()) {
    if (valid.size() - i >= 8 && IsPlainAscii(valid.data() + i)) {
      std::memcpy(p, valid.data() + i, 8);
      p += 8;
      i += 8;
      previous = beforePrevious = 0;
      continue;
    }
    for (const std::size_t stop = std::min(valid.size(), i + 8); i < stop; ++i) {
      const auto c = static_cast<unsigned char>(valid[i]);
      // U+2028 and U+2029 (E2 80 A8/A9) end a line for some readers of JSON lines.
      if (beforePrevious == 0xE2 && previous == 0x80 && (c == 0xA8 || c == 0xA9)) {
        p -= 2;
        std::memcpy(p, c == 0xA8 ? "\\u2028" : "\\u2029", 6);
        p += 6;
        previous = beforePrevious = 0;
        continue;
      }
      const unsigned c1 = unsigned{previous == 0xC2} & unsigned{c < 0xA0};
      const EscapedByte& escaped = kEscapes[c + 128 * c1];  // 0x80..0x9F move to 256..287
      p -= c1;
      std::memcpy(p, escaped.Text, sizeof escaped.Text);
      p += escaped.Length;
      beforePrevious = previous;
      previous = c;
    }
  }
  return p;
}

namespace {

void AppendEscaped(std::string_view valid, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + JsonEscapedRoom(valid.size()));
  char* p = PutJsonEscaped(valid, out.data() + start);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

// A member whose value the reader made, and so is valid UTF-8 already: no check of it.
void AppendMember(std::string_view name, std::string_view value, std::string& out) {
  out += '"';
  out += name;
  out += "\":\"";
  AppendEscaped(value, out);
  out += '"';
}

// Room for the line in one allocation, so that it does not grow by copies: texts mostly
// leave as they are, a binary body shown as text about doubles. A line that spills needs no
// more than the spill's threshold and a record.
std::size_t LineSizeGuess(std::string_view path, const tagread::RecordList& records, bool withData,
                          const TextSpill& spill) {
  constexpr std::size_t kMembers = 80;  // the member names, quotes and commas of a record
  std::size_t size = 2 * path.size() + 64;
  for (const tagread::TagRecord& record : records) {
    size += kMembers + record.TagName.size() + record.TagID.size() + record.Size.size() + record.Encoding.size() +
            2 * record.Attribute.size();
    if (withData) size += record.Data.size() / 3 * 4 + 16;
  }
  return spill.Take ? std::min(size, 2 * spill.Threshold) : size;
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (tagread::IsValidUtf8(bytes))
    AppendEscaped(text, out);
  else
    AppendEscaped(tagread::DecodeUtf8(bytes), out);
  out += '"';
}

void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* p = out.data() + start;
  std::size_t i = 0;
  // Six bytes a step from one load of eight, while eight are there: four lookups.
  for (; i + 8 <= bytes.size(); i += 6, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(p, kBase64Pairs[(word >> 52) & 0xFFF].data(), 2);
    std::memcpy(p + 2, kBase64Pairs[(word >> 40) & 0xFFF].data(), 2);
    std::memcpy(p + 4, kBase64Pairs[(word >> 28) & 0xFFF].data(), 2);
    std::memcpy(p + 6, kBase64Pairs[(word >> 16) & 0xFFF].data(), 2);
  }
  for (; i + 3 <= bytes.size(); i += 3, p += 4) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    std::memcpy(p, kBase64Pairs[group >> 12].data(), 2);
    std::memcpy(p + 2, kBase64Pairs[group & 0xFFF].data(), 2);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  p[0] = kBase64Digits[group >> 18];
  p[1] = kBase64Digits[(group >> 12) & 0x3F];
  p[2] = rest == 2 ? kBase64Digits[(group >> 6) & 0x3F] : '=';
  p[3] = '=';
}

void AppendPathMembers(std::string_view path, std::string& out) {
  out += "\"path\":";
  AppendJsonString(path, out);
  // U+FFFD in "path" loses bytes; their base64 lets a script open the file again.
  const auto pathBytes = std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
  if (!tagread::IsValidUtf8(pathBytes)) {
    out += ",\"path_bytes\":\"";
    AppendBase64(pathBytes, out);
    out += '"';
  }
}

void AppendJsonLine(std::string_view path, int status, const tagread::RecordList& records, bool withData,
                    std::string& out, std::string_view codePage, const TextSpill& spill) {
  out.reserve(out.size() + LineSizeGuess(path, records, withData, spill));
  out += '{';
  AppendPathMembers(path, out);
  out += ",\"status\":";
  out += std::to_string(status);
  if (!codePage.empty()) {
    out += ',';
    AppendMember("charset", codePage, out);
  }
  out += ",\"records\":[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    if (i > 0) out += ',';
    out += '{';
    AppendMember("TagName", record.TagName, out);
    out += ',';
    AppendMember("TagID", record.TagID, out);
    out += ',';
    AppendMember("Size", record.Size, out);
    out += ',';
    AppendMember("Encoding", record.Encoding, out);
    out += ',';
    AppendMember("Attribute", record.Attribute, out);
    if (withData) {
      out += ",\"Data\":\"";
      AppendBase64(record.Data, out);
      out += '"';
    }
    out += '}';
    spill.Offer(out);
  }
  out += "]}\n";
}

}  // namespace cli
