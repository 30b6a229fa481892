// SPDX-License-Identifier: MIT
#include "TrailingBlocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "EncodedText.h"
#include "GenreNames.h"
#include "Id3v2Tag.h"
#include "TextConvert.h"

namespace taglayout {
namespace {

// Peels tag blocks off the end of a file one at a time. A block is recognised by marker bytes at a
// known distance before end, laid out as a Draft whose child nodes carry file offsets and lengths,
// and end then moves back to its start, so that the next block is looked for right before it. The
// finders compare sizes with begin and end before they subtract or read, because offsets are
// unsigned and Span, LittleEndian32 and Digits check no bounds themselves.
constexpr std::uint64_t kId3v1Size = 128;
// The sum of its fields: 4 for "TAG+", three texts of 60, 1 for the speed, 30 for the genre and
// two times of 6.
constexpr std::uint64_t kEnhancedId3v1Size = 227;
constexpr std::uint64_t kApeFooterSize = 32;
constexpr std::uint64_t kLyricsEndSize = 9;       // "LYRICSEND" or "LYRICS200"
constexpr std::uint64_t kLyricsSizeDigits = 6;    // before "LYRICS200"
constexpr std::uint64_t kLyricsBeginSize = 11;    // "LYRICSBEGIN"
constexpr std::uint64_t kLyrics1MaxText = 5100;   // the longest Lyrics3 v1 text
// Bit 31 of the footer's flags: a 32-byte header stands before the items. The tag's size field
// does not count that header.
constexpr std::uint32_t kApeHasHeader = 0x80000000u;

std::span<const std::uint8_t> Span(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t length) {
  return file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

bool HasText(std::span<const std::uint8_t> file, std::uint64_t offset, std::string_view text) {
  return offset + text.size() <= file.size() && std::memcmp(file.data() + offset, text.data(), text.size()) == 0;
}

// Reads four bytes, which the caller must know to be there: 2C 01 00 00 gives 300. The casts keep
// the shifts unsigned, since a high byte of 0x80 or more would not fit a signed int after a shift
// by 24.
std::uint32_t LittleEndian32(std::span<const std::uint8_t> file, std::uint64_t at) {
  return file[at] | (std::uint32_t{file[at + 1]} << 8) | (std::uint32_t{file[at + 2]} << 16) |
         (std::uint32_t{file[at + 3]} << 24);
}

// A decimal number of exactly the given digits; nullopt when any is not a digit.
std::optional<std::uint64_t> Digits(std::span<const std::uint8_t> file, std::uint64_t at, std::uint64_t count) {
  // Leading zeros are fine: "000123" gives 123. The callers ask for 5 or 6 digits, far from
  // overflowing.
  std::uint64_t value = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t c = file[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An ID3v1 text field: up to its first zero byte, in page.
std::string V1Text(std::span<const std::uint8_t> bytes, tagread::CodePage page) {
  // A text that fills its field has no zero byte; find then returns the end and the whole width is
  // used.
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return tagread::DecodeCodePage({bytes.begin(), end}, page);
}

// The caller has already found "TAG" at at and 128 bytes from there. The fields lie one after the
// other and cover the block: 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128.
Draft Id3v1Block(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t at, tagread::CodePage page) {
  const auto b = Span(file, at, kId3v1Size);
  // ID3v1.1: a zero byte 125 and a track number in byte 126.
  const bool hasTrack = b[125] == 0 && b[126] != 0;
  Draft block(store, NodeKind::Id3v1, hasTrack ? "ID3v1.1" : "ID3v1.0", at, kId3v1Size);
  auto text = [&](const char* label, std::uint64_t from, std::uint64_t width) {
    std::string value = V1Text(b.subspan(from, width), page);
    const std::string fault = UndecodableFault(value, page);
    // The field must be added before it can be flagged, as the flag goes by the index Add returns.
    const std::size_t index = block.Add(NodeKind::Field, label, at + from, width, value);
    if (!fault.empty()) block.FlagChild(index, kinds::kUndecodableText, fault);
  };
  block.Add(NodeKind::Field, "identifier", at, 3, "TAG");
  text("title", 3, 30);
  text("artist", 33, 30);
  text("album", 63, 30);
  text("year", 93, 4);
  // With a track number the comment gives up its last two bytes, 125 and 126, which become fields
  // of their own below.
  text("comment", 97, hasTrack ? 28 : 30);
  if (hasTrack) {
    block.Add(NodeKind::Field, "zero byte", at + 125, 1);
    block.Add(NodeKind::Field, "track", at + 126, 1, std::to_string(b[126]));
  }
  const std::string_view genre = GenreName(b[127]);
  block.Add(NodeKind::Field, "genre", at + 127, 1,
            std::to_string(b[127]) + " " + (genre.empty() ? std::string("unknown") : std::string(genre)));
  // Index 1 holds only while the identifier is added first and the title second.
  block.Node.Value = block.Node.Children[1].Value;  // the title
  return block;
}

// The enhanced block ("TAG+") that some writers put just before an ID3v1 block: longer
// title, artist and album, a speed, a genre as text, and start and end times.
Draft EnhancedId3v1Block(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t at, tagread::CodePage page) {
  static constexpr std::string_view kSpeeds[] = {"unset", "slow", "medium", "fast", "hardcore"};
  Draft block(store, NodeKind::Id3v1, "ID3v1 enhanced (TAG+)", at, kEnhancedId3v1Size);
  const auto b = Span(file, at, kEnhancedId3v1Size);
  auto text = [&](const char* label, std::uint64_t from, std::uint64_t width) {
    std::string value = V1Text(b.subspan(from, width), page);
    const std::string fault = UndecodableFault(value, page);
    const std::size_t index = block.Add(NodeKind::Field, label, at + from, width, value);
    if (!fault.empty()) block.FlagChild(index, kinds::kUndecodableText, fault);
  };
  block.Add(NodeKind::Field, "identifier", at, 4, "TAG+");
  text("title", 4, 60);
  text("artist", 64, 60);
  text("album", 124, 60);
  // The byte is an index into kSpeeds: 3 reads "3 fast", and 5 or more reads "unknown" after the
  // number.
  block.Add(NodeKind::Field, "speed", at + 184, 1,
            std::to_string(b[184]) + " " + std::string(b[184] < std::size(kSpeeds) ? kSpeeds[b[184]] : "unknown"));
  text("genre", 185, 30);
  text("start time", 215, 6);
  text("end time", 221, 6);
  block.Node.Value = block.Node.Children[1].Value;
  return block;
}

// An APEv2 tag whose 32-byte footer ends at end; nullopt when there is none or its size
// does not fit between begin and end.
std::optional<Draft> ApeTag(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  // The size test must come first: without it end - kApeFooterSize could wrap below zero.
  if (end < begin + kApeFooterSize || !HasText(file, end - kApeFooterSize, "APETAGEX")) return std::nullopt;
  const std::uint64_t footer = end - kApeFooterSize;
  const std::uint32_t version = LittleEndian32(file, footer + 8);
  // Held in 64 bits so that adding headerSize below cannot wrap.
  const std::uint64_t size = LittleEndian32(file, footer + 12);  // items and footer
  const std::uint32_t count = LittleEndian32(file, footer + 16);
  const std::uint32_t flags = LittleEndian32(file, footer + 20);
  const std::uint64_t headerSize = (flags & kApeHasHeader) ? kApeFooterSize : 0;
  if (size < kApeFooterSize || size + headerSize > end - begin) return std::nullopt;
  // With end 10000, size 232 and a header, the tag starts at 9736, its items at 9768 and its
  // footer at 9968, which leaves 200 bytes of items.
  const std::uint64_t start = end - size - headerSize;
  Draft tag(store, NodeKind::Apev2, "APEv2", start, end - start,
            "version " + std::to_string(version) + ", " + std::to_string(count) + " items");
  if (headerSize) {
    const std::size_t index = tag.Add(NodeKind::Header, "APE header", start, headerSize);
    // A wrong header is only flagged; the tag keeps the extent that the footer gives it.
    if (!HasText(file, start, "APETAGEX")) tag.FlagChild(index, kinds::kApeHeader, "the APEv2 header does not start with APETAGEX");
  }
  // Items: value size, flags, key and its zero byte, value.
  std::uint64_t at = start + headerSize;
  // The count comes from the file and may be larger than the items that fit, so reaching the
  // footer ends the loop as well.
  for (std::uint32_t i = 0; i < count && at < footer; ++i) {
    // The smallest item is 9 bytes: value size, flags and the zero byte of an empty key. Fewer are
    // left to the "unread" node below, and the subtraction of 8 further on cannot wrap.
    if (footer - at < 9) break;
    const std::uint64_t valueSize = LittleEndian32(file, at);
    const std::uint32_t itemFlags = LittleEndian32(file, at + 4);
    const auto keyBytes = Span(file, at + 8, footer - at - 8);
    const auto keyEnd = std::find(keyBytes.begin(), keyBytes.end(), std::uint8_t{0});
    const auto keyLength = static_cast<std::uint64_t>(keyEnd - keyBytes.begin());
    const std::uint64_t valueAt = at + 8 + keyLength + 1;
    // The missing zero byte must be tested first: valueAt is then footer + 1, and footer - valueAt
    // would wrap to a huge number.
    if (keyEnd == keyBytes.end() || valueSize > footer - valueAt) {
      const std::size_t index = tag.Add(NodeKind::Unknown, "APEv2 items", at, footer - at);
      tag.FlagChild(index, kinds::kApeItemPastEnd, "an APEv2 item runs past the tag");
      // Moves past the bytes just added, so that they are not added again as "unread".
      at = footer;
      break;
    }
    const auto value = Span(file, valueAt, valueSize);
    // Item type in bits 1 and 2: 0 UTF-8 text, else binary or a link.
    const bool text = ((itemFlags >> 1) & 3) == 0;
    // The node covers the whole item, not just its value: a five-letter key with a 4-byte value
    // takes 8 + 5 + 1 + 4 = 18 bytes.
    tag.Add(NodeKind::Field, tagread::DecodeLatin1(Span(file, at + 8, keyLength)), at, valueAt + valueSize - at,
            text ? tagread::DecodeUtf8(value) : std::to_string(valueSize) + " bytes");
    at = valueAt + valueSize;
  }
  if (at < footer) tag.Add(NodeKind::Unknown, "unread", at, footer - at);
  tag.Add(NodeKind::Footer, "APE footer", footer, kApeFooterSize);
  return tag;
}

// A Lyrics3 block that ends at end: v2 ("LYRICS200" after a six-digit size) or v1
// ("LYRICSEND", its start found from "LYRICSBEGIN").
std::optional<Draft> LyricsBlock(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  // Room for the shortest v1 block, 11 + 9 bytes; the subtractions from end and marker below rely
  // on it.
  if (end < begin + kLyricsBeginSize + kLyricsEndSize) return std::nullopt;
  const std::uint64_t marker = end - kLyricsEndSize;
  if (HasText(file, marker, "LYRICS200") && marker >= begin + kLyricsSizeDigits) {
    const std::uint64_t sizeAt = marker - kLyricsSizeDigits;
    const auto size = Digits(file, sizeAt, kLyricsSizeDigits);
    // The size runs from "LYRICSBEGIN" up to the digits and leaves out the digits and "LYRICS200".
    // With sizeAt 5000 and "000200" the block starts at 4800 and is 200 + 6 + 9 = 215 bytes long.
    // The upper limit keeps start from falling before begin.
    if (!size || *size < kLyricsBeginSize || *size > sizeAt - begin) return std::nullopt;
    const std::uint64_t start = sizeAt - *size;
    if (!HasText(file, start, "LYRICSBEGIN")) return std::nullopt;
    Draft block(store, NodeKind::Lyrics3, "Lyrics3 v2", start, end - start);
    block.Add(NodeKind::Field, "LYRICSBEGIN", start, kLyricsBeginSize);
    // Fields: a three-letter ID, a five-digit size, the data.
    std::uint64_t at = start + kLyricsBeginSize;
    while (at + 8 <= sizeAt) {
      const auto fieldSize = Digits(file, at + 3, 5);
      // The loop condition keeps sizeAt - at - 8 from wrapping. A field that is malformed or too
      // long ends the loop, and the rest becomes the flagged "unread" node.
      if (!fieldSize || *fieldSize > sizeAt - at - 8) break;
      block.Add(NodeKind::Field, tagread::DecodeLatin1(Span(file, at, 3)), at, 8 + *fieldSize,
                tagread::DecodeLatin1(Span(file, at + 8, *fieldSize)));
      at += 8 + *fieldSize;
    }
    if (at < sizeAt) {
      const std::size_t index = block.Add(NodeKind::Unknown, "unread", at, sizeAt - at);
      block.FlagChild(index, kinds::kLyrics3Junk, "bytes of the Lyrics3 block that are no field");
    }
    block.Add(NodeKind::Field, "size", sizeAt, kLyricsSizeDigits, std::to_string(*size));
    block.Add(NodeKind::Field, "LYRICS200", marker, kLyricsEndSize);
    return block;
  }
  if (HasText(file, marker, "LYRICSEND")) {
    // Version 1 stores no size, so the search for its start goes back at most 5100 + 11 bytes:
    // from marker 20000 to 14889. The comparison avoids wrapping when marker is nearer than that
    // to the start of the file.
    const std::uint64_t earliest = std::max(begin, marker > kLyrics1MaxText + kLyricsBeginSize
                                                       ? marker - kLyrics1MaxText - kLyricsBeginSize
                                                       : std::uint64_t{0});
    // Goes backwards, so the "LYRICSBEGIN" nearest the marker wins. start is lowered after the
    // comparison: the first offset tried is marker - 11 and the last is earliest, which works even
    // when earliest is 0.
    for (std::uint64_t start = marker - kLyricsBeginSize + 1; start-- > earliest;) {
      if (!HasText(file, start, "LYRICSBEGIN")) continue;
      Draft block(store, NodeKind::Lyrics3, "Lyrics3 v1", start, end - start);
      block.Add(NodeKind::Field, "LYRICSBEGIN", start, kLyricsBeginSize);
      const std::uint64_t textAt = start + kLyricsBeginSize;
      block.Add(NodeKind::Field, "lyrics", textAt, marker - textAt, tagread::DecodeLatin1(Span(file, textAt, marker - textAt)));
      block.Add(NodeKind::Field, "LYRICSEND", marker, kLyricsEndSize);
      return block;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Draft> LayOutTrailingBlocks(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t begin,
                                        std::uint64_t& end, const DeclaredNameLookup& declaredName,
                                        tagread::CodePage page) {
  std::vector<Draft> blocks;  // from the end backwards, turned round at the end
  bool id3v1Found = false;
  bool afterId3v1 = false;  // an enhanced block stands right before the ID3v1 block, if at all
  // Each block is held until the middle is laid out, so their number is bounded; blocks
  // beyond it are left to the middle, which names what it finds there.
  while (blocks.size() < kShownSiblings) {
    std::optional<Draft> block;
    // Reads the flag and clears it in one step, so it holds only for the pass right after the
    // ID3v1 block was found.
    const bool enhancedPossible = std::exchange(afterId3v1, false);
    if (enhancedPossible && end >= begin + kEnhancedId3v1Size && HasText(file, end - kEnhancedId3v1Size, "TAG+")) {
      block = EnhancedId3v1Block(store, file, end - kEnhancedId3v1Size, page);
    } else if (!id3v1Found && end >= begin + kId3v1Size && HasText(file, end - kId3v1Size, "TAG")) {
      block = Id3v1Block(store, file, end - kId3v1Size, page);
      id3v1Found = true;
      afterId3v1 = true;
    } else if (const std::optional<std::uint64_t> start = AppendedTagStart(file, begin, end)) {
      block = LayOutId3v2Tag(store, file, *start, end, declaredName, page);
    } else {
      block = ApeTag(store, file, begin, end);
      // Lyrics3 is the last kind tried; if it fails too, the search ends and end stays at the
      // start of the last block found.
      if (!block) block = LyricsBlock(store, file, begin, end);
    }
    if (!block) break;
    // The offset must be read before the block is moved into the vector.
    end = block->Node.Offset;
    blocks.push_back(std::move(*block));
  }
  std::reverse(blocks.begin(), blocks.end());
  return blocks;
}

}  // namespace taglayout
