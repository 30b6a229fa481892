// SPDX-License-Identifier: MIT
// DecodeFrameValue on any ID, window and window length 0 to 1023.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "Checks.h"
#include "FrameValueInput.h"
#include "Latin1Text.h"
#include "TagReader.h"

namespace {

using fuzz::Require;

// The first letter alone decides, so UFID, SIGN, CTOC and CHAP are held to the text rules too,
// while APIC, WXXX and PRIV are binary.
bool IsTextFrame(const std::string& id) { return id[0] == 'T' || id[0] == 'C' || id[0] == 'S' || id[0] == 'U'; }

// The body with its zero bytes shown as full stops, as text byte for byte.
std::string ZerosAsStops(std::span<const std::uint8_t> body) {
  std::string bytes(body.begin(), body.end());
  std::replace(bytes.begin(), bytes.end(), '\0', '.');
  return testsupport::Latin1AsUtf8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The body must be the bytes as they were before decoding, since decoding may rewrite its window.
// The checks shared by all frames come first, then the frame kind and the first body byte pick the
// exact rule.
void CheckValue(const std::string& id, std::span<const std::uint8_t> body, const tagread::TagRecord& record) {
  Require(fuzz::IsValidUtf8(record.Encoding), "Encoding is UTF-8");
  Require(fuzz::IsValidUtf8(record.Attribute), "Attribute is UTF-8");
  Require(record.Attribute.find('\0') == std::string::npos, "Attribute holds no NUL");
  if (!IsTextFrame(id)) {
    Require(record.Encoding == "(Binary Data)", "binary frame label");
    // Counted in code points because a byte from 0x80 up takes two bytes in UTF-8.
    Require(fuzz::CodePoints(record.Attribute) == body.size(), "binary value has one character per byte");
    Require(record.Attribute == ZerosAsStops(body), "binary value is the bytes, zeros as full stops");
    return;
  }
  // Must come before body[0] is read below. An empty binary frame has already returned, with its
  // label still required.
  if (body.empty()) {
    Require(record.Encoding.empty() && record.Attribute.empty(), "empty text frame shows nothing");
    return;
  }
  // The encoding byte is followed by a three-byte language code in these three frames. COM0 and
  // USL0 match none of them and skip only 1.
  const std::size_t skip = id == "USLT" || id == "SYLT" || id == "COMM" ? 4 : 1;
  // A COMM body of 3 bytes is shorter than its skip and leaves an empty text; subspan(4) on it
  // would be undefined.
  const std::span<const std::uint8_t> text = skip < body.size() ? body.subspan(skip) : body.subspan(body.size());
  const bool joins = id == "USLT" || id == "COMM";
  switch (body[0]) {
    case 1:
    case 2:
      Require(record.Encoding == (body[0] == 1 ? "1(UTF-16)" : "2(UTF-16BE)"), "UTF-16 label");
      // An upper bound, as a surrogate pair is two units but one character. A 10-byte COMM body
      // leaves 6 bytes, so 3 units and the joining stop allow 4 characters.
      Require(fuzz::CodePoints(record.Attribute) <= text.size() / 2 + (joins ? 1 : 0),
              "UTF-16 value has at most one character per code unit");
      if (joins) Require(record.Attribute.find('.') != std::string::npos, "joined value holds its full stop");
      return;
    case 3: {
      Require(record.Encoding == "3(UTF-8)", "UTF-8 label");
      Require(fuzz::CodePoints(record.Attribute) <= text.size(), "UTF-8 value has at most one character per byte");
      std::string stops(text.begin(), text.end());
      std::replace(stops.begin(), stops.end(), '\0', '.');
      // Equality is asked only of valid text; for malformed bytes just the bound above and valid
      // UTF-8 output are required.
      if (fuzz::IsValidUtf8(stops)) Require(record.Attribute == stops, "valid UTF-8 passes unchanged");
      return;
    }
    default: {
      char label[32];
      if (body[0] == 0)
        std::snprintf(label, sizeof label, "0(ISO-8859-1)");
      else
        std::snprintf(label, sizeof label, "%d(Unknown Encoding)", static_cast<int>(static_cast<std::int8_t>(body[0])));
      Require(record.Encoding == label, "Latin-1 or unknown encoding label");
      Require(record.Attribute == ZerosAsStops(text), "copied value is the bytes, zeros as full stops");
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FrameValueInput input = fuzz::ParseFrameValueInput({data, size});
  const std::size_t length = input.WindowLength;

  // Two windows that differ in every byte past the body: the results must not.
  tagread::BodyWindow first{};
  std::copy(input.Window.begin(), input.Window.end(), first.begin());
  tagread::BodyWindow second = first;
  // A complement never equals its byte, so a value that took in any byte past the body can differ
  // between the two windows.
  for (std::size_t i = length; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>(~second[i]);
  const tagread::BodyWindow original = first;
  const tagread::BodyWindow originalSecond = second;

  tagread::TagRecord a, b;
  tagread::TagReader::DecodeFrameValue(input.ID, first, length, a);
  tagread::TagReader::DecodeFrameValue(input.ID, second, length, b);

  Require(a.Encoding == b.Encoding && a.Attribute == b.Attribute, "value depends only on the body bytes");
  Require(std::equal(first.begin() + static_cast<std::ptrdiff_t>(length + 2), first.end(),
                     original.begin() + static_cast<std::ptrdiff_t>(length + 2)) &&
              std::equal(second.begin() + static_cast<std::ptrdiff_t>(length + 2), second.end(),
                         originalSecond.begin() + static_cast<std::ptrdiff_t>(length + 2)),
          "window rewritten no further than two bytes past the body");
  Require(a.TagName.empty() && a.TagID.empty() && a.Size.empty() && a.Data.empty(), "only Encoding and Attribute set");
  // Checked against the copy, not the decoded window. Checking a is enough, since b was found
  // equal to it.
  CheckValue(input.ID, std::span<const std::uint8_t>(original).first(length), a);
  return 0;
}
