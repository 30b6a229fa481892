#include "TextConvert.h"

namespace tagread {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The range that the second byte of a sequence may take, by lead byte (Unicode Table 3-7);
// later continuation bytes are always 80..BF.
struct LeadRule {
  int Length;
  std::uint8_t SecondLow, SecondHigh;
};

LeadRule RuleFor(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead >= 0xE1 && lead <= 0xEC) return {3, 0x80, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xEE && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string DecodeLatin1(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) AppendUtf8(out, b);
  return out;
}

int DecodeUtf16(std::span<const std::uint8_t> bytes, std::string& out) {
  out.clear();
  std::size_t pos = 0;
  bool littleEndian = false;
  if (bytes.size() >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      littleEndian = true;
      pos = 2;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      pos = 2;
    }
  }
  char16_t pendingHigh = 0;
  for (; pos + 2 <= bytes.size(); pos += 2) {
    const std::uint8_t first = bytes[pos], second = bytes[pos + 1];
    if (first == 0 && second == 0) break;
    const char16_t unit = littleEndian ? static_cast<char16_t>(first | (second << 8))
                                       : static_cast<char16_t>((first << 8) | second);
    if (pendingHigh != 0) {
      if (IsLowSurrogate(unit)) {
        AppendUtf8(out, 0x10000 + ((char32_t{pendingHigh} - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh = 0;
        continue;
      }
      AppendUtf8(out, kReplacement);
      pendingHigh = 0;
    }
    if (IsHighSurrogate(unit))
      pendingHigh = unit;
    else if (IsLowSurrogate(unit))
      AppendUtf8(out, kReplacement);
    else
      AppendUtf8(out, unit);
  }
  if (pendingHigh != 0) AppendUtf8(out, kReplacement);
  return static_cast<int>(pos);
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const LeadRule rule = RuleFor(lead);
    if (rule.Length == 0) {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    // Take continuation bytes while they are valid; a break is one maximal subpart.
    std::size_t taken = 1;
    while (taken < static_cast<std::size_t>(rule.Length) && i + taken < bytes.size()) {
      const std::uint8_t b = bytes[i + taken];
      const bool valid = taken == 1 ? (b >= rule.SecondLow && b <= rule.SecondHigh) : (b >= 0x80 && b <= 0xBF);
      if (!valid) break;
      ++taken;
    }
    if (taken == static_cast<std::size_t>(rule.Length))
      out.append(reinterpret_cast<const char*>(bytes.data() + i), taken);
    else
      AppendUtf8(out, kReplacement);
    i += taken;
  }
  return out;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace tagread
