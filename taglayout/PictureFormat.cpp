// SPDX-License-Identifier: MIT
#include "PictureFormat.h"

#include <cstring>

namespace taglayout {
namespace {

// Recognises JPEG, PNG and GIF by their first bytes and reads width and height from the headers
// without decoding any pixels. ReadPictureDetails picks the reader; each one starts from a result
// marked as not decoded and sets the mark only when both dimensions are present and nonzero. For
// JPEG the dimensions lie behind a walk over segments, which IsProgressiveJpeg shares.
constexpr std::uint8_t kPngMark[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Checks no bounds; callers make sure that both bytes exist.
std::uint32_t BigEndian16(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 8) | b[at + 1];
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (BigEndian16(b, at) << 16) | BigEndian16(b, at + 2);
}

// SOF0..SOF15 carry the frame size; C4 (DHT), C8 (JPG) and CC (DAC) share the range.
bool IsStartOfFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments after SOI up to the first SOF; the SOF's offset, or 0 when the scan, the
// end or a fault comes first.
std::size_t FindStartOfFrame(std::span<const std::uint8_t> b) {
  // Since the walk starts after the two bytes of SOI, no SOF can lie at 0, which is free to mean
  // none.
  std::size_t at = 2;
  // Four bytes cover a marker and its length, so a caller may read both at the returned offset.
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return 0;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 0;
    const std::uint32_t length = BigEndian16(b, at + 2);
    // The length counts its own two bytes, so less than 2 is malformed.
    if (length < 2) return 0;
    if (IsStartOfFrame(marker)) return at;
    // The marker's two bytes are not in the length: a segment at 2 with length 16 leads to 20.
    at += 2 + length;
  }
  return 0;
}

PictureDetails ReadJpeg(std::span<const std::uint8_t> b) {
  PictureDetails picture{"JPEG", 0, 0, false};
  const std::size_t at = FindStartOfFrame(b);
  // length, precision, height, width
  if (at == 0 || BigEndian16(b, at + 2) < 7 || at + 9 > b.size()) return picture;
  picture.Height = BigEndian16(b, at + 5);
  picture.Width = BigEndian16(b, at + 7);
  picture.Decoded = picture.Width != 0 && picture.Height != 0;
  return picture;
}

bool IsJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

PictureDetails ReadPng(std::span<const std::uint8_t> b) {
  // mark, chunk length, "IHDR", width, height
  PictureDetails picture{"PNG", 0, 0, false};
  // 24 bytes reach the end of the height: 8 of mark, 4 each of chunk length, type, width and
  // height.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return picture;
  picture.Width = BigEndian32(b, 16);
  picture.Height = BigEndian32(b, 20);
  picture.Decoded = picture.Width != 0 && picture.Height != 0;
  return picture;
}

PictureDetails ReadGif(std::span<const std::uint8_t> b) {
  PictureDetails picture{"GIF", 0, 0, false};
  if (b.size() < 10) return picture;
  // GIF stores the low byte first: 0x40, 0x01 is 320.
  picture.Width = b[6] | (std::uint32_t{b[7]} << 8);
  picture.Height = b[8] | (std::uint32_t{b[9]} << 8);
  picture.Decoded = picture.Width != 0 && picture.Height != 0;
  return picture;
}

}  // namespace

PictureDetails ReadPictureDetails(std::span<const std::uint8_t> bytes) {
  if (IsJpeg(bytes)) return ReadJpeg(bytes);
  if (bytes.size() >= sizeof kPngMark && std::memcmp(bytes.data(), kPngMark, sizeof kPngMark) == 0)
    return ReadPng(bytes);
  if (bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
    return ReadGif(bytes);
  return {};
}

bool IsProgressiveJpeg(std::span<const std::uint8_t> bytes) {
  if (!IsJpeg(bytes)) return false;
  // The low two bits tell the coding apart: 0xC2 gives 2, while the baseline 0xC0 gives 0.
  const std::size_t at = FindStartOfFrame(bytes);
  // SOF2, SOF6, SOF10 and SOF14 start progressive frames.
  return at != 0 && (bytes[at + 1] & 0x03) == 0x02;
}

std::string_view FormatOfMime(std::string_view mime) {
  std::string lower(mime);
  // Only ASCII letters are changed, whatever the locale.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // The whole text must match, so a type with parameters after it gives an empty result. The names
  // returned are literals and outlive the argument.
  if (lower == "image/jpeg" || lower == "image/jpg" || lower == "image/pjpeg" || lower == "jpg") return "JPEG";
  if (lower == "image/png" || lower == "png") return "PNG";
  if (lower == "image/gif" || lower == "gif") return "GIF";
  return {};
}

std::string PictureSummary(const PictureDetails& picture) {
  if (!picture.Decoded)
    return picture.Format.empty() ? "cannot be decoded" : picture.Format + ", cannot be decoded";
  // Gives, for example, "JPEG 640x480".
  return picture.Format + " " + std::to_string(picture.Width) + "x" + std::to_string(picture.Height);
}

}  // namespace taglayout
