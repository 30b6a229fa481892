// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>

#include "TagReader.h"
#include "TextConvert.h"

namespace tagread {
namespace {

std::span<const std::uint8_t> Bytes(const BodyWindow& window, std::size_t from, std::size_t to) {
  if (from >= to) return {};
  return std::span<const std::uint8_t>(window).subspan(from, to - from);
}

// Zero bytes inside the body become visible full stops.
void ShowZeroBytes(BodyWindow& window, std::size_t length) {
  // Arithmetic rather than a conditional store, so the loop runs many bytes per step.
  for (std::size_t i = 0; i < length; ++i) window[i] = static_cast<std::uint8_t>(window[i] + (window[i] == 0) * '.');
}

bool IsTextFrame(std::string_view id) {
  return !id.empty() && (id[0] == 'T' || id[0] == 'C' || id[0] == 'S' || id[0] == 'U');
}

// USLT, SYLT and COMM carry a three-byte language code after the encoding byte.
std::size_t TextSkip(std::string_view id) { return id == "USLT" || id == "SYLT" || id == "COMM" ? 4 : 1; }

// USLT and COMM in UTF-16 show their descriptor and their text, joined by a full stop.
bool JoinsTwoStrings(std::string_view id) { return id == "USLT" || id == "COMM"; }

}  // namespace

std::span<const std::uint8_t> TagReader::DecodeFrameValue(std::string_view id, BodyWindow& window,
                                                          std::size_t windowLength, TagRecord& record) {
  const std::size_t length = std::min(windowLength, kMaxWindowLength);
  if (!IsTextFrame(id)) {
    record.Encoding = "(Binary Data)";
    ShowZeroBytes(window, length);
    window[length] = 0;
    record.Attribute = DecodeLatin1(Bytes(window, 0, length));
    return {};
  }
  // An empty text frame has no encoding byte to name.
  if (length == 0) {
    record.Encoding.clear();
    record.Attribute.clear();
    return {};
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
      return {};
    }
    case 3:
      record.Encoding = "3(UTF-8)";
      ShowZeroBytes(window, length);
      window[length] = 0;
      record.Attribute = DecodeUtf8(Bytes(window, skip, length));
      return {};
    default: {
      if (encoding == 0) {
        record.Encoding = "0(ISO-8859-1)";
      } else {
        char label[32];
        std::snprintf(label, sizeof label, "%d(Unknown Encoding)", static_cast<int>(static_cast<std::int8_t>(encoding)));
        record.Encoding = label;
      }
      ShowZeroBytes(window, length);
      window[length] = 0;
      const std::span<const std::uint8_t> text = Bytes(window, skip, length);
      record.Attribute = DecodeLatin1(text);
      // Encoding 0 alone names a text stored byte for byte; an unknown byte keeps its byte view.
      return encoding == 0 ? text : std::span<const std::uint8_t>();
    }
  }
}

}  // namespace tagread
