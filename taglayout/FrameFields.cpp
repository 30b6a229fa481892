// SPDX-License-Identifier: MIT
#include "FrameFields.h"

#include <array>

#include "EncodedText.h"
#include "GenreNames.h"
#include "PictureFormat.h"
#include "TextConvert.h"

namespace taglayout {
namespace {

constexpr std::size_t kPreviewBytes = 16;

constexpr std::array<std::string_view, 21> kPictureTypes = {
    "Other", "32x32 pixels 'file icon' (PNG only)", "Other file icon", "Cover (front)", "Cover (back)",
    "Leaflet page", "Media (e.g. label side of CD)", "Lead artist/lead performer/soloist", "Artist/performer",
    "Conductor", "Band/Orchestra", "Composer", "Lyricist/text writer", "Recording Location",
    "During recording", "During performance", "Movie/video screen capture", "A bright coloured fish",
    "Illustration", "Band/artist logotype", "Publisher/Studio logotype"};

enum class Family { Text, UserText, Url, UserUrl, Comment, Picture, OldPicture, Private, UniqueID, Popularimeter,
                    PlayCounter, Object, Other };

// The family of an ID of ID3v2.2 (three characters) or of later versions (four).
Family FamilyOf(std::string_view id) {
  if (id == "TXXX" || id == "TXX") return Family::UserText;
  if (id == "WXXX" || id == "WXX") return Family::UserUrl;
  if (!id.empty() && id[0] == 'T') return Family::Text;
  if (!id.empty() && id[0] == 'W') return Family::Url;
  if (id == "COMM" || id == "COM" || id == "USLT" || id == "ULT") return Family::Comment;
  if (id == "APIC") return Family::Picture;
  if (id == "PIC") return Family::OldPicture;
  if (id == "PRIV") return Family::Private;
  if (id == "UFID" || id == "UFI") return Family::UniqueID;
  if (id == "POPM" || id == "POP") return Family::Popularimeter;
  if (id == "PCNT" || id == "CNT") return Family::PlayCounter;
  if (id == "GEOB" || id == "GEO") return Family::Object;
  return Family::Other;
}

// "4 bytes: 00 01 02 03", the first bytes in hex, "..." when there are more.
std::string HexPreview(std::span<const std::uint8_t> bytes) {
  std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes");
  if (bytes.empty()) return text;
  text += ':';
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size() && i < kPreviewBytes; ++i) {
    const char hex[3] = {' ', kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0x0F]};
    text.append(hex, 3);
  }
  if (bytes.size() > kPreviewBytes) text += " ...";
  return text;
}

// A counter of any length, as the documents allow; longer than eight bytes it stays in hex.
std::string CounterText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 8) return HexPreview(bytes);
  std::uint64_t value = 0;
  for (const std::uint8_t b : bytes) value = (value << 8) | b;
  return std::to_string(value);
}

// The genres a TCON text refers to by number: "(17)" and "(RX)"/"(CR)" before any text in
// ID3v2.3, a bare number, "RX" or "CR" in ID3v2.4.
std::string GenreReferences(std::string_view text, int majorVersion) {
  std::string names;
  auto add = [&names](std::string_view reference) {
    std::string name;
    if (reference == "RX") {
      name = "Remix";
    } else if (reference == "CR") {
      name = "Cover";
    } else {
      if (reference.empty() || reference.size() > 3) return false;
      unsigned number = 0;
      for (const char c : reference) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
      }
      name = GenreName(number);
      if (name.empty()) name = "unknown genre " + std::to_string(number);
    }
    if (!names.empty()) names += ", ";
    names += name;
    return true;
  };
  if (majorVersion >= 4) {
    add(text);
    return names;
  }
  std::size_t at = 0;
  while (at < text.size() && text[at] == '(' && !(at + 1 < text.size() && text[at + 1] == '(')) {
    const std::size_t close = text.find(')', at);
    if (close == std::string_view::npos || !add(text.substr(at + 1, close - at - 1))) break;
    at = close + 1;
  }
  return names;
}

// How a text field is stored: its encoding byte, and the page that shows encoding 0.
struct TextCoding {
  std::uint8_t Encoding = 0;
  tagread::CodePage Page;
};

// The fields that the documents fix to ISO-8859-1, whatever the frame's encoding byte.
constexpr TextCoding kLatin1Field{};

// Reads a body's fields one after the other, each a child of the frame.
class FieldReader {
 public:
  FieldReader(Draft& frame, const SourceBytes& body, int majorVersion, tagread::CodePage page)
      : Frame(frame), Body(body), Version(majorVersion), Page(page) {}

  bool AtEnd() const { return Position >= Body.size(); }
  std::size_t End() const { return Body.size(); }
  std::span<const std::uint8_t> Rest() const { return Body.Bytes.subspan(Position); }

  std::size_t Add(std::string_view label, std::size_t end, std::string_view value) {
    const std::uint64_t offset = Body.FileOffset(Position);
    const std::size_t index = Frame.Add(NodeKind::Field, label, offset, Body.FileOffset(end) - offset, value);
    Position = end;
    return index;
  }

  // The encoding byte with the page for encoding 0; encoding 0 when the body has none.
  TextCoding Encoding() {
    if (AtEnd()) {
      Frame.Flag(kinds::kFrameTruncated, "the frame ends before its encoding byte");
      return {0, Page};
    }
    const std::uint8_t encoding = Body.Bytes[Position];
    const std::size_t index = Add("encoding", Position + 1, EncodingLabel(encoding));
    if (encoding > 3) Frame.FlagChild(index, kinds::kUnknownEncoding, "unknown encoding byte " + std::to_string(encoding));
    if (encoding == 3 && Version < 4)
      Frame.FlagChild(index, kinds::kEncodingFromOtherVersion, "encoding 3 (UTF-8) is defined from ID3v2.4 on, not in ID3v2." + std::to_string(Version));
    return {encoding, Page};
  }

  // A text ended by its terminator; a missing terminator is flagged and the text runs to the end.
  std::string Terminated(std::string_view label, TextCoding coding) {
    const TextExtent extent = FindTerminator(Body.Bytes, Position, coding.Encoding);
    const auto [index, text] = TextField(label, extent, coding);
    if (!extent.Terminated) Frame.FlagChild(index, kinds::kNoTerminator, "the " + std::string(label) + " has no terminator");
    return text;
  }

  // A text that runs to the end of the body; a terminator there is allowed and kept in the field.
  std::string Final(std::string_view label, TextCoding coding) {
    TextExtent extent = FindTerminator(Body.Bytes, Position, coding.Encoding);
    if (extent.End != Body.size()) extent = {Body.size(), Body.size(), false};
    return TextField(label, extent, coding).second;
  }

  // Up to count bytes; a body that ends sooner is flagged.
  std::span<const std::uint8_t> Fixed(std::string_view label, std::size_t count,
                                      std::string (*describe)(std::span<const std::uint8_t>)) {
    const std::size_t end = std::min(Body.size(), Position + count);
    const auto bytes = Body.Bytes.subspan(Position, end - Position);
    const std::size_t index = Add(label, end, describe(bytes));
    if (bytes.size() < count) Frame.FlagChild(index, kinds::kFrameTruncated, "the frame ends inside its " + std::string(label));
    return bytes;
  }

  // The rest of the body as raw bytes.
  std::size_t Raw(std::string_view label) { return Add(label, Body.size(), HexPreview(Rest())); }

  Draft& Frame;

 private:
  std::pair<std::size_t, std::string> TextField(std::string_view label, const TextExtent& extent, TextCoding coding) {
    const auto bytes = Body.Bytes.subspan(Position, extent.TextEnd - Position);
    std::string text = DecodeText(bytes, coding.Encoding, coding.Page);
    const std::string fault =
        coding.Encoding == 0 ? UndecodableFault(text, coding.Page) : TextFault(bytes, coding.Encoding);
    const std::size_t index = Add(label, extent.End, text);
    if (!fault.empty()) Frame.FlagChild(index, kinds::kUndecodableText, fault);
    return {index, std::move(text)};
  }

  const SourceBytes& Body;
  int Version;
  tagread::CodePage Page;
  std::size_t Position = 0;
};

std::string Latin1Text(std::span<const std::uint8_t> bytes) { return tagread::DecodeLatin1(bytes); }
std::string ByteNumber(std::span<const std::uint8_t> bytes) { return bytes.empty() ? "" : std::to_string(bytes[0]); }
std::string PictureTypeText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "";
  const std::string number = std::to_string(bytes[0]);
  return bytes[0] < kPictureTypes.size() ? number + " " + std::string(kPictureTypes[bytes[0]]) : number + " unknown";
}

// Every value of a text frame: ID3v2.4 separates its values by terminators; before it, the
// first terminator ends the text and what follows is to be ignored.
FrameContent TextFields(FieldReader& reader, std::string_view id, int majorVersion) {
  FrameContent content;
  const TextCoding coding = reader.Encoding();
  const bool genre = id == "TCON" || id == "TCO";
  int count = 0;
  bool anyText = false;
  while (!reader.AtEnd()) {
    const TextExtent extent = FindTerminator(reader.Rest(), 0, coding.Encoding);
    const bool last = !extent.Terminated || extent.End == reader.Rest().size();
    const std::string label = count == 0 ? "text" : "text " + std::to_string(count + 1);
    std::string text = last ? reader.Final(label, coding) : reader.Terminated(label, coding);
    ++count;
    anyText = anyText || !text.empty();
    if (genre) {
      const std::string names = GenreReferences(text, majorVersion);
      if (!names.empty()) {
        text += " = " + names;
        reader.Frame.Node.Children.back().Value = text;
      }
    }
    // The frame's value joins the values that show one by one, not the folded ones.
    if (count == 1)
      content.Value = std::move(text);
    else if (count <= static_cast<int>(kShownSiblings))
      content.Value.append(" / ").append(text);
    if (majorVersion < 4 && !reader.AtEnd()) {
      reader.Raw("after the terminator");
      break;
    }
  }
  content.EmptyText = !anyText;
  return content;
}

FrameContent PictureFields(FieldReader& reader, bool oldPicture) {
  FrameContent content;
  const TextCoding coding = reader.Encoding();
  const std::string mime = oldPicture ? Latin1Text(reader.Fixed("image format", 3, Latin1Text))
                                      : reader.Terminated("MIME type", kLatin1Field);
  const auto type = reader.Fixed("picture type", 1, PictureTypeText);
  content.Descriptor = reader.Terminated("description", coding);
  if (!type.empty() && (type[0] == 1 || type[0] == 2)) content.Descriptor = "type " + std::to_string(type[0]);
  const PictureDetails* picture = &reader.Frame.Store->Pictures.emplace_back(ReadPictureDetails(reader.Rest()));
  content.Value = mime + ", " + PictureTypeText(type) + ", " + PictureSummary(*picture);
  const bool empty = reader.AtEnd();
  const bool decoded = picture->Decoded;
  const std::size_t index = reader.Add("image", reader.End(), PictureSummary(*picture));
  reader.Frame.Node.Children[index].Picture = picture;
  // "-->" names a link to the picture instead of holding it.
  if (empty)
    reader.Frame.FlagChild(index, kinds::kPictureMissing, "the picture frame holds no image");
  else if (!decoded && mime != "-->")
    reader.Frame.FlagChild(index, kinds::kPictureUndecodable, "the picture cannot be decoded: not a JPEG, PNG or GIF image with its pixel size");
  return content;
}

}  // namespace

std::size_t TypicalFieldCount(std::string_view id) {
  switch (FamilyOf(id)) {
    case Family::Text:
    case Family::Private:
    case Family::UniqueID:
      return 2;
    case Family::UserText:
    case Family::UserUrl:
    case Family::Popularimeter:
      return 3;
    case Family::Comment:
      return 4;
    case Family::Picture:
    case Family::OldPicture:
    case Family::Object:
      return 5;
    case Family::Url:
    case Family::PlayCounter:
    case Family::Other:
      break;
  }
  return 1;
}

FrameContent AddFrameFields(Draft& frame, std::string_view id, int majorVersion, const SourceBytes& body,
                            tagread::CodePage page) {
  FieldReader reader(frame, body, majorVersion, page);
  FrameContent content;
  switch (FamilyOf(id)) {
    case Family::Text:
      return TextFields(reader, id, majorVersion);
    case Family::UserText: {
      const TextCoding coding = reader.Encoding();
      content.Descriptor = reader.Terminated("description", coding);
      content.Value = reader.Final("value", coding);
      return content;
    }
    case Family::Url:
      content.Value = reader.Final("URL", kLatin1Field);
      return content;
    case Family::UserUrl: {
      const TextCoding coding = reader.Encoding();
      content.Descriptor = reader.Terminated("description", coding);
      content.Value = reader.Final("URL", kLatin1Field);
      return content;
    }
    case Family::Comment: {
      const TextCoding coding = reader.Encoding();
      const auto language = reader.Fixed("language", 3, Latin1Text);
      content.Descriptor = Latin1Text(language) + " " + reader.Terminated("description", coding);
      content.Value = reader.Final("text", coding);
      return content;
    }
    case Family::Picture:
    case Family::OldPicture:
      return PictureFields(reader, FamilyOf(id) == Family::OldPicture);
    case Family::Private:
    case Family::UniqueID:
      content.Descriptor = reader.Terminated("owner", kLatin1Field);
      reader.Raw(FamilyOf(id) == Family::Private ? "data" : "identifier");
      content.Value = content.Descriptor;
      return content;
    case Family::Popularimeter:
      content.Descriptor = reader.Terminated("email", kLatin1Field);
      content.Value = ByteNumber(reader.Fixed("rating", 1, ByteNumber));
      if (!reader.AtEnd()) reader.Add("counter", reader.End(), CounterText(reader.Rest()));
      return content;
    case Family::PlayCounter:
      content.Value = CounterText(reader.Rest());
      reader.Add("counter", reader.End(), content.Value);
      return content;
    case Family::Object: {
      const TextCoding coding = reader.Encoding();
      const std::string mime = reader.Terminated("MIME type", kLatin1Field);
      const std::string name = reader.Terminated("file name", coding);
      content.Descriptor = reader.Terminated("description", coding);
      content.Value = mime + ", " + name;
      reader.Raw("object");
      return content;
    }
    case Family::Other:
      break;
  }
  if (!reader.AtEnd()) reader.Raw("body");
  return content;
}

}  // namespace taglayout
