// SPDX-License-Identifier: MIT
#include "EncodedText.h"

#include <algorithm>
#include <cstring>

#include "TextConvert.h"

namespace taglayout {
namespace {

// Encodings 1 and 2 count in two-byte units, ended by two zero bytes.
bool IsWideEncoding(std::uint8_t encoding) { return encoding == 1 || encoding == 2; }

// Accepts the mark in either byte order; fewer than two bytes hold none.
bool HasMark(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// Why the units are not valid UTF-16; empty when they are.
std::string Utf16Fault(std::span<const std::uint8_t> bytes, bool littleEndian) {
  // With odd lengths turned away here, the loop can read bytes[i + 1] without a further check.
  if (bytes.size() % 2 != 0) return "UTF-16 text of an odd number of bytes";
  bool expectLow = false;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned unit = littleEndian ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // expectLow says whether the unit before was a high surrogate. One comparison thus catches
    // both a low without a high and a high without a low. D83D DE00 passes: the first unit sets
    // expectLow, the second is low and clears it.
    if (expectLow != low) return "UTF-16 text with an unpaired surrogate";
    expectLow = high;
  }
  // A high surrogate as the last unit has nothing after it to fail the comparison in the loop.
  return expectLow ? "UTF-16 text with an unpaired surrogate" : "";
}

// Stretches of a run of narrow values counted at once: the first, and the longest.
constexpr std::size_t kFirstStretch = 256;
constexpr std::size_t kLongestStretch = std::size_t{1} << 20;

bool IsAscii(std::span<const std::uint8_t> bytes) {
  std::uint8_t any = 0;
  for (const std::uint8_t b : bytes) any |= b;
  return any < 0x80;
}

// Whether check takes a value of these bytes.
bool Takes(TextCheck check, std::span<const std::uint8_t> bytes, std::uint8_t encoding, tagread::CodePage page) {
  return check == TextCheck::Any || IsPlainText(bytes, encoding, page);
}

// Values of encoding 0 or an unknown one, one by one.
PlainValues NarrowValuesOneByOne(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding,
                                 tagread::CodePage page, std::uint64_t most, TextCheck check) {
  PlainValues run{0, from, false};
  const std::size_t last = bytes.size() - 1;  // a value ended by the last byte is the last value
  while (run.Count < most && run.End < last) {
    const void* zero = std::memchr(bytes.data() + run.End, 0, last - run.End);
    if (!zero) break;
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data());
    if (!Takes(check, bytes.subspan(run.End, at - run.End), encoding, page)) break;
    run.AnyText = run.AnyText || at > run.End;
    run.End = at + 1;
    ++run.Count;
  }
  return run;
}

}  // namespace

std::string EncodingLabel(std::uint8_t encoding) {
  switch (encoding) {
    case 0: return "0 ISO-8859-1";
    case 1: return "1 UTF-16";
    case 2: return "2 UTF-16BE";
    case 3: return "3 UTF-8";
  }
  return std::to_string(encoding) + " unknown";
}

TextExtent FindTerminator(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding) {
  if (IsWideEncoding(encoding)) {
    // Steps by whole units from the start of the text, so zeros that straddle two units do not end
    // it: 41 00 00 01 holds two adjacent zero bytes but no terminator.
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0) return {i, i + 2, true};
  } else if (from < bytes.size()) {
    if (const void* zero = std::memchr(bytes.data() + from, 0, bytes.size() - from)) {
      const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data());
      return {at, at + 1, true};
    }
  }
  return {bytes.size(), bytes.size(), false};
}

std::string DecodeText(std::span<const std::uint8_t> bytes, std::uint8_t encoding, tagread::CodePage page) {
  std::string text;
  switch (encoding) {
    case 0:
      return tagread::DecodeCodePage(bytes, page);
    case 1:
    case 2:
      tagread::DecodeUtf16(bytes, text);
      return text;
    case 3:
      return tagread::DecodeUtf8(bytes);
  }
  // Reached by encoding bytes above 3; page plays no part for them.
  return tagread::DecodeLatin1(bytes);
}

std::string UndecodableFault(std::string_view text, tagread::CodePage page) {
  // No offered page holds U+FFFD itself, so each one in the text stands for bytes it could not decode.
  if (page.IsLatin1() || text.find("\xEF\xBF\xBD") == std::string_view::npos) return "";
  return "bytes that " + std::string(page.Name()) + " cannot decode, shown as U+FFFD";
}

std::string TextFault(std::span<const std::uint8_t> bytes, std::uint8_t encoding) {
  switch (encoding) {
    case 1:
      // Empty text needs no mark, so it must be let through before the mark is asked for.
      if (bytes.empty()) return "";
      if (!HasMark(bytes)) return "UTF-16 text without a byte-order mark";
      // The mark is left out of the check, and its first byte gives the byte order. A mark with
      // nothing after it is valid, empty text.
      return Utf16Fault(bytes.subspan(2), bytes[0] == 0xFF);
    case 2:
      return Utf16Fault(bytes, false);
    case 3:
      return tagread::IsValidUtf8(bytes) ? "" : "invalid UTF-8 text";
  }
  return "";
}

bool IsPlainText(std::span<const std::uint8_t> bytes, std::uint8_t encoding, tagread::CodePage page) {
  switch (encoding) {
    case 0: return page.IsLatin1() || IsAscii(bytes);
    case 2: return !HasMark(bytes) && TextFault(bytes, encoding).empty();
    case 1:
    case 3: return TextFault(bytes, encoding).empty();
  }
  return true;
}

PlainValues CountPlainValues(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding,
                             tagread::CodePage page, std::uint64_t most, TextCheck check) {
  if (from + 1 >= bytes.size() || most == 0) return {0, from, false};
  if (IsWideEncoding(encoding)) {
    PlainValues run{0, from, false};
    while (run.Count < most) {
      const TextExtent extent = FindTerminator(bytes, run.End, encoding);
      if (!extent.Terminated || extent.End == bytes.size()) break;
      if (!Takes(check, bytes.subspan(run.End, extent.TextEnd - run.End), encoding, page)) break;
      run.AnyText = run.AnyText || extent.TextEnd > run.End;
      run.End = extent.End;
      ++run.Count;
    }
    return run;
  }
  // A terminator is one zero byte, and a zero byte never falls inside a character of valid
  // UTF-8 or of ASCII: a stretch that is plain text as a whole holds only plain values, and
  // its zeros are counted at once. The stretches grow while they are plain, so a fault costs
  // no more than the values counted before it.
  PlainValues run{0, from, false};
  const std::size_t last = bytes.size() - 1;  // a value ended by the last byte is the last value
  for (std::size_t stretch = kFirstStretch; run.End < last && run.Count < most;) {
    const std::size_t stretchEnd = std::min(last, run.End + stretch);
    const void* zero = memrchr(bytes.data() + run.End, 0, stretchEnd - run.End);
    if (!zero) {
      if (stretchEnd == last) break;
      stretch *= 2;
      continue;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data()) + 1;
    const auto values = bytes.subspan(run.End, end - run.End);
    const auto count = static_cast<std::uint64_t>(std::count(values.begin(), values.end(), std::uint8_t{0}));
    if (count > most - run.Count || !Takes(check, values.first(values.size() - 1), encoding, page)) {
      const PlainValues rest = NarrowValuesOneByOne(bytes, run.End, encoding, page, most - run.Count, check);
      return {run.Count + rest.Count, rest.End, run.AnyText || rest.AnyText};
    }
    run.Count += count;
    run.AnyText = run.AnyText || count < values.size();
    run.End = end;
    stretch = std::min(stretch * 2, kLongestStretch);
  }
  return run;
}

}  // namespace taglayout
