// SPDX-License-Identifier: MIT
#include "FrameFields.h"

#include <array>
#include <cstdio>
#include <limits>

#include "EncodedText.h"
#include "FrameFamilies.h"
#include "PictureFormat.h"
#include "TextConvert.h"
#include "ValueNotes.h"

namespace taglayout {
namespace {

// Splits the body of one ID3v2 frame into child nodes, one for each stored field, and gathers what
// the frame says as a whole. AddFrameFields sorts the ID into a Family and runs that family's
// reads on a FieldReader, whose position moves forward with each field, so the reads must come in
// the order in which the fields are stored. The reader adds the fields to the frame's Draft and
// flags what is missing or malformed, then reads on. The returned FrameContent carries the value
// to show and the descriptor by which the caller tells repeated frames apart.
constexpr std::size_t kPreviewBytes = 16;

// Indexed by the picture type byte, so the order of the names carries the numbers: 3 is "Cover
// (front)". PictureTypeText compares the byte with the size before it indexes.
constexpr std::array<std::string_view, 21> kPictureTypes = {
    "Other", "32x32 pixels 'file icon' (PNG only)", "Other file icon", "Cover (front)", "Cover (back)",
    "Leaflet page", "Media (e.g. label side of CD)", "Lead artist/lead performer/soloist", "Artist/performer",
    "Conductor", "Band/Orchestra", "Composer", "Lyricist/text writer", "Recording Location",
    "During recording", "During performance", "Movie/video screen capture", "A bright coloured fish",
    "Illustration", "Band/artist logotype", "Publisher/Studio logotype"};

// Names of the small enumerations the families store in a byte.
constexpr std::array<std::string_view, 3> kTimestampFormats = {"none", "MPEG frames", "milliseconds"};
constexpr std::array<std::string_view, 7> kContentTypes = {
    "other", "lyrics", "text transcription", "movement/part name", "events", "chord", "trivia/pop-up"};
constexpr std::array<std::string_view, 9> kChannels = {"other", "master volume", "front right", "front left", "back right",
                                                       "back left", "front centre", "back centre", "subwoofer"};
constexpr std::array<std::string_view, 2> kInterpolations = {"band", "linear"};
constexpr std::array<std::string_view, 9> kReceivedAs = {
    "other", "standard CD album with other songs", "compressed audio on CD", "file over the Internet",
    "stream over the Internet", "as note sheets", "as note sheets in a book with other sheets",
    "music on other media", "non-musical merchandise"};

// "4 bytes: 00 01 02 03", the first bytes in hex, "..." when there are more.
std::string HexPreview(std::span<const std::uint8_t> bytes) {
  std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes");
  if (bytes.empty()) return text;
  text += ':';
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // At most 16 bytes are shown, while the count in front is the full size: 20 bytes give "20
  // bytes:", sixteen pairs of digits and " ...".
  for (std::size_t i = 0; i < bytes.size() && i < kPreviewBytes; ++i) {
    const char hex[3] = {' ', kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0x0F]};
    text.append(hex, 3);
  }
  if (bytes.size() > kPreviewBytes) text += " ...";
  return text;
}

std::uint64_t BigEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (const std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

// A counter of any length, as the documents allow; longer than eight bytes it stays in hex.
std::string CounterText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 8) return HexPreview(bytes);
  return std::to_string(BigEndian(bytes));
}

template <std::size_t N>
std::string Named(std::span<const std::uint8_t> bytes, const std::array<std::string_view, N>& names) {
  if (bytes.empty()) return "";
  const std::string number = std::to_string(bytes[0]);
  return bytes[0] < N ? number + " " + std::string(names[bytes[0]]) : number + " unknown";
}

bool IsPrintableAscii(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes)
    if (b < 0x20 || b > 0x7E) return false;
  return !bytes.empty();
}

// A fixed or trailing field's bytes, shown as the family says.
std::string Describe(Show as, std::span<const std::uint8_t> bytes) {
  switch (as) {
    case Show::Hex: return HexPreview(bytes);
    case Show::Number: return bytes.empty() ? "" : CounterText(bytes);
    case Show::Latin1:
    case Show::Date: return tagread::DecodeLatin1(bytes);
    case Show::TextOrHex: return IsPrintableAscii(bytes) ? tagread::DecodeLatin1(bytes) : HexPreview(bytes);
    case Show::Counter: return CounterText(bytes);
    case Show::PictureType: return Named(bytes, kPictureTypes);
    case Show::TimestampFormat: return Named(bytes, kTimestampFormats);
    case Show::ContentType: return Named(bytes, kContentTypes);
    case Show::Channel: return Named(bytes, kChannels);
    case Show::Interpolation: return Named(bytes, kInterpolations);
    case Show::ReceivedAs: return Named(bytes, kReceivedAs);
    case Show::VolumeDb: {
      if (bytes.size() < 2) return HexPreview(bytes);
      const auto steps = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);  // 1/512 dB each
      char text[24];
      std::snprintf(text, sizeof text, "%+.2f dB", steps / 512.0);
      return text;
    }
    case Show::FrameFlags: {
      if (bytes.empty()) return "";
      std::string names;
      if (bytes[0] & 0x02) names = "top-level";
      if (bytes[0] & 0x01) names += names.empty() ? "ordered" : ", ordered";
      return names.empty() ? "none" : names;
    }
  }
  return HexPreview(bytes);
}

bool IsLanguageCode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 3) return false;
  for (const std::uint8_t b : bytes)
    if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) return false;
  return true;
}

// How a text field is stored: its encoding byte, and the page that shows encoding 0.
struct TextCoding {
  std::uint8_t Encoding = 0;
  tagread::CodePage Page;
};

// The fields that the documents fix to ISO-8859-1, whatever the frame's encoding byte.
constexpr TextCoding kLatin1Field{};

// Reads a body's fields one after the other, each a child of the frame, as its family's
// row says.
class FieldReader {
 public:
  FieldReader(Draft& frame, std::string_view id, const SourceBytes& body, int majorVersion, tagread::CodePage page,
              const EmbeddedFrames& embedded)
      : Frame(frame), ID(id), Body(body), Version(majorVersion), Page(page), Embedded(embedded) {}

  FrameContent Read(const Family& family);
  std::size_t Raw(std::string_view label) { return Add(label, Body.size(), HexPreview(Rest())); }
  bool AtEnd() const { return Position >= Body.size(); }

 private:
  std::span<const std::uint8_t> Rest() const { return Body.Bytes.subspan(Position); }

  std::size_t Add(std::string_view label, std::size_t end, std::string_view value) {
    const std::uint64_t offset = Body.FileOffset(Position);
    const std::uint64_t length = Body.FileOffset(end) - offset;
    const std::size_t index = Round.empty() ? Frame.Add(NodeKind::Field, label, offset, length, value)
                                            : Frame.Add(NodeKind::Field, std::string(label) + Round, offset, length, value);
    Position = end;
    return index;
  }

  void Field(const FieldRule& rule);
  void Give(Role role, std::string text);
  void Encoding();
  std::string Terminated(std::string_view label, TextCoding coding);
  std::string Final(std::string_view label, TextCoding coding);
  std::span<const std::uint8_t> Fixed(const FieldRule& rule);
  void Values(std::string_view label);
  void FoldPlainValues(std::uint64_t& count, bool& anyText);
  void FoldTerminatedPairs(std::uint64_t& count, bool& anyText);
  void Pairs(std::string_view label);
  void Image();
  std::pair<std::size_t, std::string> TextField(std::string_view label, const TextExtent& extent, TextCoding coding);

  Draft& Frame;
  std::string_view ID;
  const SourceBytes& Body;
  int Version;
  tagread::CodePage Page;
  const EmbeddedFrames& Embedded;
  std::size_t Position = 0;
  std::string Round;  // " 2", " 3", ... after the labels of repeated fields past their first round
  TextCoding Coding;
  FrameContent Content;
  std::uint64_t LastNumber = 0;   // of the last Fixed field: counts and bit widths refer to it
  std::string Description;        // the last description read, for the notes on a value
  std::string Mime;               // a picture's MIME type or image format
  std::uint8_t PictureType = 0;
};

FrameContent FieldReader::Read(const Family& family) {
  if (Body.size() == 0) {
    Frame.Flag(kinds::kZeroSizeFrame, "a frame of zero bytes: its " + std::string(family.Fields[0].Label) + " needs at least one");
    return std::move(Content);
  }
  const std::span<const FieldRule> fields = family.Fields;
  std::size_t repeat = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].Kind == Part::Repeat) repeat = i;
  for (std::size_t i = 0; i < repeat; ++i) {
    if (fields[i].Optional && AtEnd()) break;
    Field(fields[i]);
  }
  // The fields after the mark, again and again while bytes remain; each round reads at least
  // one byte, so the rounds end.
  for (std::size_t round = 1; repeat < fields.size() && !AtEnd(); ++round) {
    if (round > 1) Round.assign(1, ' ').append(std::to_string(round));
    const std::size_t before = Position;
    for (std::size_t i = repeat + 1; i < fields.size() && !AtEnd(); ++i) Field(fields[i]);
    if (Position == before) break;
  }
  Round.clear();
  if (!AtEnd()) Raw("after the fields");
  return std::move(Content);
}

void FieldReader::Give(Role role, std::string text) {
  if (role & kDescriptor) {
    if (!Content.Descriptor.empty()) Content.Descriptor += ' ';
    Content.Descriptor += text;
  }
  if (role & kValue) {
    if (Content.Value.empty())
      Content.Value = std::move(text);
    else
      Content.Value.append(", ").append(text);
  }
}

void FieldReader::Field(const FieldRule& rule) {
  switch (rule.Kind) {
    case Part::Encoding: return Encoding();
    case Part::Text:
    case Part::Latin1: {
      std::string text = Terminated(rule.Label, rule.Kind == Part::Text ? Coding : kLatin1Field);
      if (rule.Label == "description") Description = text;
      if (rule.Label == "MIME type") Mime = text;
      return Give(rule.Gives, std::move(text));
    }
    case Part::FinalText:
    case Part::FinalLatin1: {
      std::string text = Final(rule.Label, rule.Kind == Part::FinalText ? Coding : kLatin1Field);
      if (const std::string note = ValueNote(ID, Description, text); !note.empty()) {
        text += " = " + note;
        Frame.Node.Children.back().Value = text;
      }
      return Give(rule.Gives, std::move(text));
    }
    case Part::UserValues:
      if (Version < 4 || AtEnd()) {
        const std::string text = Final(rule.Label, Coding);
        std::string shown = text;
        if (const std::string note = ValueNote(ID, Description, text); !note.empty()) {
          shown += " = " + note;
          Frame.Node.Children.back().Value = shown;
        }
        Content.Value = shown;
        return;
      }
      return Values(rule.Label);
    case Part::Values: return Values(rule.Label);
    case Part::Pairs: return Pairs(rule.Label);
    case Part::Fixed: {
      const auto bytes = Fixed(rule);
      if (rule.Label == "image format") Mime = tagread::DecodeLatin1(bytes);
      if (rule.As == Show::PictureType && !bytes.empty()) PictureType = bytes[0];
      return Give(rule.Gives, Describe(rule.As, bytes));
    }
    case Part::Rest: {
      std::string text = Describe(rule.As, Rest());
      Add(rule.Label, Body.size(), text);
      return Give(rule.Gives, std::move(text));
    }
    case Part::Counted:
      for (std::uint64_t i = 0; i < LastNumber && !AtEnd(); ++i) Terminated(rule.Label, kLatin1Field);
      return;
    case Part::Peak: {
      const std::size_t length = static_cast<std::size_t>((LastNumber + 7) / 8);
      const std::size_t end = std::min(Body.size(), Position + length);
      const bool cut = end - Position < length;
      const std::size_t index = Add(rule.Label, end, CounterText(Body.Bytes.subspan(Position, end - Position)));
      if (cut) Frame.FlagChild(index, kinds::kFrameTruncated, "the frame ends inside its peak volume");
      return;
    }
    case Part::Image: return Image();
    case Part::Frames:
      if (AtEnd()) return;
      if (Embedded) {
        Embedded(Frame, Body.Slice(Position, Body.size()));
        Position = Body.size();
        return;
      }
      Raw(rule.Label);
      return;
    case Part::Repeat: return;
  }
}

void FieldReader::Encoding() {
  if (AtEnd()) {
    Frame.Flag(kinds::kFrameTruncated, "the frame ends before its encoding byte");
    Coding = {0, Page};
    return;
  }
  const std::uint8_t encoding = Body.Bytes[Position];
  const std::size_t index = Add("encoding", Position + 1, EncodingLabel(encoding));
  if (encoding > 3) Frame.FlagChild(index, kinds::kUnknownEncoding, "unknown encoding byte " + std::to_string(encoding));
  if (encoding == 3 && Version < 4)
    Frame.FlagChild(index, kinds::kEncodingFromOtherVersion, "encoding 3 (UTF-8) is defined from ID3v2.4 on, not in ID3v2." + std::to_string(Version));
  Coding = {encoding, Page};
}

// A text ended by its terminator; a missing terminator is flagged and the text runs to the end.
std::string FieldReader::Terminated(std::string_view label, TextCoding coding) {
  const TextExtent extent = FindTerminator(Body.Bytes, Position, coding.Encoding);
  const auto [index, text] = TextField(label, extent, coding);
  if (!extent.Terminated) Frame.FlagChild(index, kinds::kNoTerminator, "the " + std::string(label) + " has no terminator");
  return text;
}

// A text that runs to the end of the body; a terminator there is allowed and kept in the
// field, more than one flagged.
std::string FieldReader::Final(std::string_view label, TextCoding coding) {
  TextExtent extent = FindTerminator(Body.Bytes, Position, coding.Encoding);
  bool extra = false;
  if (extent.Terminated && extent.End != Body.size()) {
    const auto after = Body.Bytes.subspan(extent.End);
    extra = std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0; });
    if (extra)
      extent.End = Body.size();
    else
      extent = {Body.size(), Body.size(), false};
  }
  const auto [index, text] = TextField(label, extent, coding);
  if (extra) Frame.FlagChild(index, kinds::kExtraTerminators, "the " + std::string(label) + " is followed by more than one terminator");
  return text;
}

// Up to Length bytes; a body that ends sooner is flagged.
std::span<const std::uint8_t> FieldReader::Fixed(const FieldRule& rule) {
  const std::size_t end = std::min(Body.size(), Position + rule.Length);
  const auto bytes = Body.Bytes.subspan(Position, end - Position);
  const std::size_t index = Add(rule.Label, end, Describe(rule.As, bytes));
  if (bytes.size() < rule.Length) Frame.FlagChild(index, kinds::kFrameTruncated, "the frame ends inside its " + std::string(rule.Label));
  if (bytes.size() <= 8) LastNumber = BigEndian(bytes);
  if (rule.Label == "language" && bytes.size() == rule.Length && !IsLanguageCode(bytes))
    Frame.FlagChild(index, kinds::kInvalidLanguage, "the language \"" + tagread::DecodeLatin1(bytes) + "\" is not an ISO 639-2 code of three letters");
  return bytes;
}

// Every value of a text frame: ID3v2.4 separates its values by terminators; before it, the
// first terminator ends the text and what follows is to be ignored.
void FieldReader::Values(std::string_view label) {
  std::uint64_t count = 0;
  bool anyText = false;
  std::string joined;
  while (!AtEnd()) {
    if (count >= kShownSiblings) FoldPlainValues(count, anyText);
    const TextExtent extent = FindTerminator(Rest(), 0, Coding.Encoding);
    const bool last = !extent.Terminated || extent.End == Rest().size();
    const std::string numbered = count == 0 ? std::string(label) : std::string(label) + " " + std::to_string(count + 1);
    std::string text = last ? Final(numbered, Coding) : Terminated(numbered, Coding);
    ++count;
    anyText = anyText || !text.empty();
    if (const std::string note = ValueNote(ID, Description, text); !note.empty()) {
      text += " = " + note;
      Frame.Node.Children.back().Value = text;
    }
    // The frame's value joins the values that show one by one, not the folded ones.
    if (count == 1)
      joined = std::move(text);
    else if (count <= kShownSiblings)
      joined.append(" / ").append(text);
    if (Version < 4 && !AtEnd()) {
      const auto after = Rest();
      const std::size_t index = Raw("after the terminator");
      if (std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0; }))
        Frame.FlagChild(index, kinds::kExtraTerminators, "the " + std::string(label) + " is followed by more than one terminator");
      break;
    }
  }
  Content.Value = std::move(joined);
  Content.EmptyText = !anyText;
}

// Counts the values from here on that fold and that nothing would be said of, past those
// whose texts join the frame's value: their number and stretch are all that the frame keeps
// of them, so none is decoded. The last value is always read, as it may be flagged.
void FieldReader::FoldPlainValues(std::uint64_t& count, bool& anyText) {
  for (std::uint64_t room = Frame.FoldingRun(NodeKind::Field); room > 0; room = Frame.FoldingRun(NodeKind::Field)) {
    const PlainValues run = CountPlainValues(Body.Bytes, Position, Coding.Encoding, Coding.Page, room);
    if (run.Count == 0) return;
    Frame.FoldRun(NodeKind::Field, run.Count, Body.FileOffset(Position), Body.FileOffset(run.End));
    count += run.Count;
    anyText = anyText || run.AnyText;
    Position = run.End;
  }
}

// Involved people: a role, then the person, pair after pair; each pair one field.
void FieldReader::Pairs(std::string_view label) {
  std::string joined;
  bool anyText = false;
  std::uint64_t count = 0;
  while (!AtEnd()) {
    if (count >= kShownSiblings) FoldTerminatedPairs(count, anyText);
    const std::size_t begin = Position;
    const TextExtent role = FindTerminator(Body.Bytes, begin, Coding.Encoding);
    const TextExtent person = FindTerminator(Body.Bytes, role.End, Coding.Encoding);
    const std::string roleText = DecodeText(Body.Bytes.subspan(begin, role.TextEnd - begin), Coding.Encoding, Coding.Page);
    const std::string personText = DecodeText(Body.Bytes.subspan(role.End, person.TextEnd - role.End), Coding.Encoding, Coding.Page);
    const std::string pair = roleText + ": " + personText;
    ++count;
    const std::size_t index = Add(count == 1 ? std::string(label) : std::string(label) + " " + std::to_string(count), person.End, pair);
    if (!person.Terminated && role.End >= Body.size())
      Frame.FlagChild(index, kinds::kNoTerminator, "the role \"" + roleText + "\" has no person after it");
    anyText = anyText || !roleText.empty() || !personText.empty();
    // The frame's value joins the pairs that show one by one, not the folded ones.
    if (count <= kShownSiblings) joined += joined.empty() ? pair : " / " + pair;
  }
  Content.Value = std::move(joined);
  Content.EmptyText = !anyText;
}

// Counts the pairs from here on that fold, as FoldPlainValues counts values: a pair whose role
// and person both end in a terminator before the last byte is never flagged, whatever its text.
void FieldReader::FoldTerminatedPairs(std::uint64_t& count, bool& anyText) {
  for (std::uint64_t room = Frame.FoldingRun(NodeKind::Field); room > 0; room = Frame.FoldingRun(NodeKind::Field)) {
    const std::uint64_t texts = room > std::numeric_limits<std::uint64_t>::max() / 2 ? room : 2 * room;
    PlainValues run = CountPlainValues(Body.Bytes, Position, Coding.Encoding, Coding.Page, texts, TextCheck::Any);
    // A role without its person is left to the pair read in full.
    if (run.Count % 2 != 0) run = CountPlainValues(Body.Bytes, Position, Coding.Encoding, Coding.Page, run.Count - 1, TextCheck::Any);
    if (run.Count == 0) return;
    Frame.FoldRun(NodeKind::Field, run.Count / 2, Body.FileOffset(Position), Body.FileOffset(run.End));
    count += run.Count / 2;
    anyText = anyText || run.AnyText;
    Position = run.End;
  }
}

// A picture's bytes: its format and size, checked against what the frame says of it. "-->"
// names a link to the picture instead of holding it.
void FieldReader::Image() {
  if (PictureType == 1 || PictureType == 2) Content.Descriptor = "type " + std::to_string(PictureType);
  const auto bytes = Rest();
  if (Mime == "-->") {
    const std::string link = "link to " + tagread::DecodeLatin1(bytes);
    Add("image", Body.size(), link);
    Give(kValue, link);
    return;
  }
  const PictureDetails* picture = &Frame.Store->Pictures.emplace_back(ReadPictureDetails(bytes));
  const std::string summary = PictureSummary(*picture);
  Give(kValue, summary);
  const bool empty = AtEnd();
  const std::size_t index = Add("image", Body.size(), summary);
  Frame.Node.Children[index].Picture = picture;
  if (empty) {
    Frame.FlagChild(index, kinds::kPictureMissing, "the picture frame holds no image");
    return;
  }
  if (!picture->Decoded)
    Frame.FlagChild(index, kinds::kPictureUndecodable, "the picture cannot be decoded: not a JPEG, PNG or GIF image with its pixel size");
  const std::string_view named = FormatOfMime(Mime);
  if (!named.empty() && !picture->Format.empty() && named != picture->Format)
    Frame.FlagChild(index, kinds::kMimeMismatch, "the picture is labelled \"" + Mime + "\" but its bytes are " + picture->Format);
  if (PictureType == 1 && (picture->Format != "PNG" || picture->Width != 32 || picture->Height != 32))
    Frame.FlagChild(index, kinds::kFileIconNot32x32Png, "a picture of type 1 (file icon) must be a PNG of 32x32 pixels, not " + summary);
  if (IsProgressiveJpeg(bytes))
    Frame.FlagChild(index, kinds::kProgressiveJpeg, "a progressive JPEG, which many devices do not show");
}

std::pair<std::size_t, std::string> FieldReader::TextField(std::string_view label, const TextExtent& extent, TextCoding coding) {
  const auto bytes = Body.Bytes.subspan(Position, extent.TextEnd - Position);
  std::string text = DecodeText(bytes, coding.Encoding, coding.Page);
  const std::string fault = coding.Encoding == 0 ? UndecodableFault(text, coding.Page) : TextFault(bytes, coding.Encoding);
  const std::size_t index = Add(label, extent.End, text);
  if (!fault.empty()) Frame.FlagChild(index, kinds::kUndecodableText, fault);
  if (coding.Encoding == 2 && bytes.size() >= 2 &&
      ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
    Frame.FlagChild(index, kinds::kMarkInUtf16BigEndian, "a byte-order mark inside UTF-16BE text, which has none");
  return {index, std::move(text)};
}

}  // namespace

std::size_t TypicalFieldCount(std::string_view id) {
  const Family* family = FamilyOf(id);
  return family ? family->Fields.size() : 1;
}

FrameContent AddFrameFields(Draft& frame, std::string_view id, int majorVersion, const SourceBytes& body,
                            tagread::CodePage page, const EmbeddedFrames& embedded) {
  FieldReader reader(frame, id, body, majorVersion, page, embedded);
  if (const Family* family = FamilyOf(id)) return reader.Read(*family);
  if (!reader.AtEnd()) reader.Raw("body");
  return {};
}

}  // namespace taglayout
