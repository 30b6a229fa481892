#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "TagReader.h"
#include "TextConvert.h"

namespace tagread {
namespace {

// Zero bytes inside the body become visible full stops. Every byte is stored again, so that
// the loop runs on whole vectors; returns all bytes ORed, whose top bit tells of non-ASCII.
std::uint8_t ShowZeroBytes(BodyWindow& window, std::size_t from, std::size_t to) {
  std::uint8_t seen = 0;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint8_t b = window[i];
    window[i] = b == 0 ? std::uint8_t{'.'} : b;
    seen |= b;
  }
  return seen;
}

// Shows the zero bytes of the window's first length bytes and sets text to the bytes from
// skip on as Latin-1, taken whole when they are ASCII.
void ShowAndDecodeLatin1(BodyWindow& window, std::size_t skip, std::size_t length, std::string& text) {
  ShowZeroBytes(window, 0, std::min(skip, length));
  if (skip >= length) {
    text.clear();
    return;
  }
  const char* const begin = reinterpret_cast<const char*>(window.data() + skip);
  if ((ShowZeroBytes(window, skip, length) & 0x80) == 0) {
    text.assign(begin, length - skip);
    return;
  }
  // As DecodeLatin1 does, without its counting pass: into room on the stack, each byte from
  // 0x80 up as two, then one copy. Eight ASCII bytes in a row go over whole, as most of a
  // text is ASCII; the rest goes without a branch per byte, since binary bodies mix both
  // kinds at random, and the spare last byte of room takes the one overrun.
  std::array<char, 2 * kMaxWindowLength + 1> room;
  char* p = room.data();
  const auto put = [&p](std::uint8_t b) {
    const bool wide = b >= 0x80;
    p[0] = static_cast<char>(wide ? 0xC0 | (b >> 6) : b);
    p[1] = static_cast<char>(0x80 | (b & 0x3F));
    p += 1 + wide;
  };
  std::size_t i = skip;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, window.data() + i, 8);
    if ((eight & 0x8080808080808080u) == 0) {
      std::memcpy(p, &eight, 8);
      p += 8;
    } else {
      for (std::size_t k = 0; k < 8; ++k) put(window[i + k]);
    }
  }
  for (; i < length; ++i) put(window[i]);
  text.assign(room.data(), p);
}

bool IsTextFrame(std::string_view id) {
  return !id.empty() && (id[0] == 'T' || id[0] == 'C' || id[0] == 'S' || id[0] == 'U');
}

// USLT, SYLT and COMM carry a three-byte language code after the encoding byte.
std::size_t TextSkip(std::string_view id) { return id == "USLT" || id == "SYLT" || id == "COMM" ? 4 : 1; }

// USLT and COMM in UTF-16 show their descriptor and their text, joined by a full stop.
bool JoinsTwoStrings(std::string_view id) { return id == "USLT" || id == "COMM"; }

std::span<const std::uint8_t> Bytes(const BodyWindow& window, std::size_t from, std::size_t to) {
  if (from >= to) return {};
  return std::span<const std::uint8_t>(window).subspan(from, to - from);
}

}  // namespace

void TagReader::DecodeFrameValue(std::string_view id, BodyWindow& window, std::size_t windowLength,
                                 TagRecord& record) {
  const std::size_t length = std::min(windowLength, kMaxWindowLength);
  if (!IsTextFrame(id)) {
    record.Encoding = "(Binary Data)";
    ShowAndDecodeLatin1(window, 0, length, record.Attribute);
    window[length] = 0;
    return;
  }
  // An empty text frame has no encoding byte to name.
  if (length == 0) {
    record.Encoding.clear();
    record.Attribute.clear();
    return;
  }

  const std::uint8_t encoding = window[0];
  const std::size_t skip = TextSkip(id);
  switch (encoding) {
    case 1:
    case 2: {
      record.Encoding = encoding == 1 ? "1(UTF-16)" : "2(UTF-16BE)";
      window[length] = 0;
      window[length + 1] = 0;
      // Decoded straight into Attribute; a join appends its second string.
      std::string& value = record.Attribute;
      value.clear();
      const int consumed = AppendUtf16(Bytes(window, skip, length), value);
      if (JoinsTwoStrings(id)) {
        value += '.';
        AppendUtf16(Bytes(window, skip + static_cast<std::size_t>(consumed) + 2, length), value);
      }
      return;
    }
    case 3:
      record.Encoding = "3(UTF-8)";
      ShowZeroBytes(window, 0, length);
      window[length] = 0;
      record.Attribute = DecodeUtf8(Bytes(window, skip, length));
      return;
    default: {
      if (encoding == 0) {
        record.Encoding = "0(ISO-8859-1)";
      } else {
        char label[32];
        std::snprintf(label, sizeof label, "%d(Unknown Encoding)", static_cast<int>(static_cast<std::int8_t>(encoding)));
        record.Encoding = label;
      }
      ShowAndDecodeLatin1(window, skip, length, record.Attribute);
      window[length] = 0;
      return;
    }
  }
}

}  // namespace tagread
