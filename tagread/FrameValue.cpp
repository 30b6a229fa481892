// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>

#include "FrameValueView.h"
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

EncodingLabel::EncodingLabel(std::string_view text) : Length(std::min(text.size(), sizeof Chars)) {
  std::copy_n(text.begin(), Length, Chars);
}

FrameValueView ViewFrameValue(std::string_view id, const BodyWindow& window, std::size_t windowLength) {
  const std::size_t length = std::min(windowLength, kMaxWindowLength);
  FrameValueView view;
  if (!IsTextFrame(id)) {
    view.Encoding = EncodingLabel("(Binary Data)");
    view.Form = ValueForm::Latin1;
    view.Bytes = Bytes(window, 0, length);
    return view;
  }
  // An empty text frame has no encoding byte to name.
  if (length == 0) return view;

  const std::uint8_t encoding = window[0];
  const std::size_t skip = TextSkip(id);
  view.Bytes = Bytes(window, skip, length);
  switch (encoding) {
    case 1:
    case 2:
      view.Encoding = EncodingLabel(encoding == 1 ? "1(UTF-16)" : "2(UTF-16BE)");
      view.Form = JoinsTwoStrings(id) ? ValueForm::Utf16Pair : ValueForm::Utf16;
      return view;
    case 3:
      view.Encoding = EncodingLabel("3(UTF-8)");
      view.Form = ValueForm::Utf8;
      return view;
    default: {
      if (encoding == 0) {
        view.Encoding = EncodingLabel("0(ISO-8859-1)");
      } else {
        char label[32];
        const int n = std::snprintf(label, sizeof label, "%d(Unknown Encoding)",
                                    static_cast<int>(static_cast<std::int8_t>(encoding)));
        view.Encoding = EncodingLabel({label, static_cast<std::size_t>(n)});
      }
      view.Form = ValueForm::Latin1;
      // Encoding 0 alone names a text stored byte for byte; an unknown byte keeps its byte view.
      view.ByteForByte = encoding == 0;
      return view;
    }
  }
}

std::span<const std::uint8_t> TagReader::DecodeFrameValue(std::string_view id, BodyWindow& window,
                                                          std::size_t windowLength, TagRecord& record) {
  const std::size_t length = std::min(windowLength, kMaxWindowLength);
  const FrameValueView view = ViewFrameValue(id, window, windowLength);
  record.Encoding.assign(view.Encoding.Text());
  switch (view.Form) {
    case ValueForm::Empty:
      record.Attribute.clear();
      return {};
    case ValueForm::Utf16:
    case ValueForm::Utf16Pair: {
      window[length] = 0;
      window[length + 1] = 0;
      // Decoded straight into Attribute; a join appends its second string.
      std::string& value = record.Attribute;
      value.clear();
      const int consumed = AppendUtf16(view.Bytes, value);
      if (view.Form == ValueForm::Utf16Pair) {
        value += '.';
        const std::size_t second = std::min(view.Bytes.size(), static_cast<std::size_t>(consumed) + 2);
        AppendUtf16(view.Bytes.subspan(second), value);
      }
      return {};
    }
    case ValueForm::Utf8:
      ShowZeroBytes(window, length);
      window[length] = 0;
      record.Attribute = DecodeUtf8(view.Bytes);
      return {};
    case ValueForm::Latin1:
      ShowZeroBytes(window, length);
      window[length] = 0;
      record.Attribute = DecodeLatin1(view.Bytes);
      return view.ByteForByte ? view.Bytes : std::span<const std::uint8_t>();
  }
  return {};
}

}  // namespace tagread
