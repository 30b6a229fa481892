// SPDX-License-Identifier: MIT
#include "Id3v2Tag.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <zlib.h>

#include "ByteOrder.h"
#include "EncodedText.h"
#include "FoldedCopies.h"
#include "FrameFamilies.h"
#include "FrameFields.h"
#include "FrameNames.h"
#include "Inflate.h"
#include "LayoutProgress.h"
#include "SourceBytes.h"
#include "TextConvert.h"

namespace taglayout {
namespace {

// Lays out one ID3v2 tag of version 2.2, 2.3 or 2.4 as a tree of nodes that point back to their
// places in the file. LayOutId3v2Tag reads the ten-byte header, settles where the tag ends and
// hands the body to a TagWalker, first undoing unsynchronisation where it covers the whole tag.
// The walker takes the extended header, finds the frames, turns each into a Draft with fields from
// AddFrameFields, and ends with the padding or leftover bytes. Sizes that reach too far are cut to
// the space there is and flagged, so a damaged tag still gets a layout.
constexpr std::uint64_t kHeaderSize = 10;

// One bit of a flag byte and the name shown for it. Bits that a table leaves out are reported as
// undefined, so each table has to list every bit its version defines.
struct FlagName {
  std::uint8_t Bit;
  const char* Name;
};

// The same bit changes its meaning between versions: 0x40 is compression in ID3v2.2 and the
// extended header from ID3v2.3 on. The table must therefore be picked by the tag's version.
constexpr FlagName kTagFlags2[] = {{0x80, "unsynchronisation"}, {0x40, "compression"}};
constexpr FlagName kTagFlags3[] = {{0x80, "unsynchronisation"}, {0x40, "extended header"}, {0x20, "experimental"}};
constexpr FlagName kTagFlags4[] = {
    {0x80, "unsynchronisation"}, {0x40, "extended header"}, {0x20, "experimental"}, {0x10, "footer"}};
constexpr FlagName kStatusFlags3[] = {
    {0x80, "tag alter preservation"}, {0x40, "file alter preservation"}, {0x20, "read only"}};
constexpr FlagName kFormatFlags3[] = {{0x80, "compression"}, {0x40, "encryption"}, {0x20, "grouping"}};
constexpr FlagName kStatusFlags4[] = {
    {0x40, "tag alter preservation"}, {0x20, "file alter preservation"}, {0x10, "read only"}};
constexpr FlagName kFormatFlags4[] = {{0x40, "grouping"},
                                      {0x08, "compression"},
                                      {0x04, "encryption"},
                                      {0x02, "unsynchronisation"},
                                      {0x01, "data length indicator"}};
// The order matters here beyond the names: ExtendedHeader4 walks this table to read the flags'
// data, which is stored in the same order.
constexpr FlagName kExtendedFlags4[] = {{0x40, "update"}, {0x20, "CRC"}, {0x10, "restrictions"}};

// An ID of three or four characters as one number, for quick comparison.
constexpr std::uint32_t IDKey(std::string_view id) {
  // "TT2" gives 0x00545432 and "TIT2" 0x54495432. The top byte of a three-character ID stays zero,
  // so it cannot equal a four-character one and both kinds can share a list.
  std::uint32_t key = 0;
  for (const char c : id) key = (key << 8) | static_cast<std::uint8_t>(c);
  return key;
}

// Frames a tag may hold only once.
constexpr std::array<std::uint32_t, 18> kSingleFrames = {
    IDKey("MCDI"), IDKey("ETCO"), IDKey("MLLT"), IDKey("SYTC"), IDKey("RVRB"), IDKey("PCNT"),
    IDKey("RBUF"), IDKey("POSS"), IDKey("OWNE"), IDKey("SEEK"), IDKey("ASPI"), IDKey("MCI"),
    IDKey("ETC"),  IDKey("MLL"),  IDKey("STC"),  IDKey("REV"),  IDKey("CNT"),  IDKey("BUF")};

// Frames of which a tag may hold one for each descriptor (a description, a language).
constexpr std::array<std::uint32_t, 16> kDescribedFrames = {
    IDKey("TXXX"), IDKey("WXXX"), IDKey("COMM"), IDKey("USLT"), IDKey("APIC"), IDKey("UFID"),
    IDKey("POPM"), IDKey("GEOB"), IDKey("TXX"),  IDKey("WXX"),  IDKey("COM"),  IDKey("ULT"),
    IDKey("PIC"),  IDKey("UFI"),  IDKey("POP"),  IDKey("GEO")};

constexpr int kMaxEmbedding = 4;
constexpr std::size_t kMostDescriptorsSeen = std::size_t{1} << 16;
constexpr std::string_view kUnknownName = "(Unknown ID)";  // what the declared list gives an ID it lacks

// Frames of one version that a tag of the other holds.
constexpr std::array<std::uint32_t, 9> kThreeOnly = {IDKey("EQUA"), IDKey("IPLS"), IDKey("RVAD"), IDKey("TDAT"), IDKey("TIME"),
                                                     IDKey("TORY"), IDKey("TRDA"), IDKey("TSIZ"), IDKey("TYER")};
constexpr std::array<std::uint32_t, 18> kFourOnly = {
    IDKey("ASPI"), IDKey("EQU2"), IDKey("RVA2"), IDKey("SEEK"), IDKey("SIGN"), IDKey("TDEN"), IDKey("TDOR"), IDKey("TDRC"), IDKey("TDRL"),
    IDKey("TDTG"), IDKey("TIPL"), IDKey("TMCL"), IDKey("TMOO"), IDKey("TPRO"), IDKey("TSOA"), IDKey("TSOP"), IDKey("TSOT"), IDKey("TSST")};

// Why a frame does not belong to the tag's version; empty when it does.
std::string_view OtherVersionNote(std::string_view id, int version) {
  if (id.size() != 4) return {};
  const std::uint32_t key = IDKey(id);
  if (version == 4 && std::find(kThreeOnly.begin(), kThreeOnly.end(), key) != kThreeOnly.end())
    return "is an ID3v2.3 frame that ID3v2.4 replaced";
  if (version == 3 && std::find(kFourOnly.begin(), kFourOnly.end(), key) != kFourOnly.end())
    return "is defined from ID3v2.4 on, not in ID3v2.3";
  return {};
}

// Appends the names of the set flags; the set bits that have no name.
std::uint8_t AppendFlagNames(std::uint8_t flags, std::span<const FlagName> names, std::vector<std::string>& out) {
  std::uint8_t known = 0;
  for (const FlagName& name : names) {
    // Every bit of the table is collected, set or not, so that only bits without a name are left
    // at the end. Flags 0x90 against the ID3v2.3 tag table append "unsynchronisation" and return
    // 0x10.
    known |= name.Bit;
    if (flags & name.Bit) out.emplace_back(name.Name);
  }
  return flags & static_cast<std::uint8_t>(~known);
}

std::string JoinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string Hex(unsigned value) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// A CRC whole: eight hex digits, more where a stored one has bits past 32.
std::string HexCrc(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

std::uint32_t CrcOf(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, bytes.data() + at, piece);
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

bool IsFrameIDByte(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'); }

bool IsFrameID(std::span<const std::uint8_t> id) { return std::all_of(id.begin(), id.end(), IsFrameIDByte); }

// For up to four bytes; the frame size of ID3v2.2 has three, so 00 01 02 gives 258.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

// A frame that registers the symbols which other frames name in a one-byte addition to
// their header: ENCR its encryption methods, GRID its groups.
struct Registry {
  std::string_view RegisteringID, SymbolLabel, AdditionLabel;
  FindingKind Unregistered;
};
constexpr std::array<Registry, 2> kRegistries = {{{"ENCR", "method symbol", "encryption method", kinds::kUnregisteredMethod},
                                                  {"GRID", "group symbol", "group", kinds::kUnregisteredGroup}}};
constexpr std::size_t kMethods = 0, kGroups = 1;

// For each of kRegistries, the owner that the first registering frame of each symbol gives,
// by the symbol as the frame shows it. A symbol is one byte, so each holds 256 at most.
using Registrations = std::array<std::unordered_map<std::string, std::string>, kRegistries.size()>;
constexpr std::size_t kSymbols = 256;

// The field of a frame with the label; nullptr when it has none.
const LayoutNode* FieldOf(const LayoutNode& frame, std::string_view label) {
  for (const LayoutNode& child : frame.Children)
    if (child.Kind == NodeKind::Field && child.Label == label) return &child;
  return nullptr;
}

// One ID3v2 tag being laid out: its bytes after the header (unsynchronisation undone where
// the whole tag carries it) and the frames seen so far.
class TagWalker {
 public:
  TagWalker(Draft& tag, std::span<const std::uint8_t> file, int majorVersion, const DeclaredNameLookup& declaredName,
            tagread::CodePage page)
      : Tag(tag), File(file), Version(majorVersion), DeclaredName(declaredName), Page(page) {}

  // A child of the tag over source bytes [begin, end); its index.
  std::size_t Add(Draft& parent, NodeKind kind, std::string_view label, std::size_t begin, std::size_t end,
                  std::string_view value = {}) const {
    // Both ends are mapped to the file and then subtracted. In a resynchronised tag the file holds
    // extra zero bytes, so end - begin would come out too short.
    const std::uint64_t offset = Source.FileOffset(begin);
    return parent.Add(kind, label, offset, Source.FileOffset(end) - offset, value);
  }

  std::size_t ExtendedHeader();
  // What the tag's ENCR and GRID frames from position on register, each laid out in memory
  // of its own as the walk lays it out; read before the walk, so that each frame it builds
  // is tied to its registration wherever the two stand.
  Registrations ReadRegistrations(std::size_t position) const;
  void Frames(std::size_t position);
  // Checks the extended header's padding size and CRC against the tag, whose frames end at
  // framesEnd.
  void CheckExtendedHeader(std::size_t framesEnd);

  SourceBytes Source;
  std::size_t FramesEnd = 0;          // where the frames end in Source, once Frames ran
  bool FramesUnsynchronised = false;  // ID3v2.4: the tag flag sets it for every frame
  bool TagResynchronised = false;     // before ID3v2.4: Source is the tag with it undone
  int Depth = 0;                      // of frames embedded in frames
  const Registrations* Registered = nullptr;  // the tag's, for its frames and those embedded in them
  // Grows with every change to what the frames seen so far make the next one say: the walk's
  // part of the state in which a frame is laid out (see FoldedCopies).
  std::uint64_t SeenChanges = 0;

 private:
  std::size_t ExtendedHeader3(Draft& header, std::size_t length, std::uint64_t declared);
  std::size_t ExtendedHeader4(Draft& header, std::size_t length, std::uint64_t declared);
  // The declared size of the frame at position; plain is set when an ID3v2.4 size was
  // written as a plain integer.
  std::uint32_t FrameSize(std::size_t position, bool& plain) const;
  bool FrameFollows(std::uint64_t next) const;
  std::size_t HeaderLength() const { return Version == 2 ? 6 : 10; }
  // Whether a frame header starts at position; where the frame of size bytes there ends.
  bool FrameAt(std::size_t position) const;
  std::size_t FrameEnd(std::size_t position, std::uint32_t size) const;
  // Whether the frame at position, of size bytes, is a text frame of one plain value (see
  // PlainTextKey); its key if so.
  bool PlainTextKey(std::size_t position, std::uint32_t size, std::array<std::uint8_t, 7>& key) const;
  Draft Frame(std::size_t position, std::size_t headerLength, std::uint32_t size, bool plainSize);
  void FlagRepeat(Draft& frame, const std::string& id, const std::string& descriptor);
  // Ties the one-byte addition of frame at index, which names the symbol named of
  // kRegistries[which], to the frame that registers it; a finding when none does.
  void TieToRegistration(Draft& frame, std::size_t index, std::size_t which, std::uint8_t named) const;
  // Lays out a chapter's embedded frames as a tag's, a few levels deep at most.
  EmbeddedFrames EmbeddedWalk() const;
  static void FlagInflation(Draft& frame, const Inflated& inflated, std::optional<std::uint32_t> declared);

  Draft& Tag;
  std::span<const std::uint8_t> File;
  int Version;
  const DeclaredNameLookup& DeclaredName;
  tagread::CodePage Page;
  // Frames seen, by ID or by ID and descriptor where one tells them apart; true once a
  // repeat is flagged. Most frames are single ones, looked up by their ID as a number. The
  // described ones by a 64-bit hash of ID and descriptor, and only the first
  // kMostDescriptorsSeen of them: so a tag of millions of descriptions keeps a few MiB, and
  // two descriptions pass for one about once in ten billion tags that hold that many.
  std::unordered_map<std::uint32_t, bool> SeenSingle;
  std::unordered_map<std::uint64_t, bool> SeenDescribed;
  bool DescriptorsForgotten = false;  // a description past the first kMostDescriptorsSeen met
  std::unordered_set<std::uint32_t> OtherVersionFlagged;  // IDs of the other version flagged once
  // The extended header's index in the tag, where it ends, and its fields to check.
  struct ExtendedHeaderPlace {
    std::optional<std::size_t> Index;
    std::size_t End = 0;
    std::optional<std::size_t> PaddingField;
    std::uint32_t PaddingSize = 0;
    std::optional<std::size_t> CrcField;
    std::uint64_t StoredCrc = 0;
  } Extended;
};

std::size_t TagWalker::ExtendedHeader() {
  const std::size_t available = Source.size();
  if (available < 4) {
    const std::size_t index = Add(Tag, NodeKind::ExtendedHeader, "extended header", 0, available);
    Tag.FlagChild(index, kinds::kTruncated, "the tag ends inside its extended header");
    return available;
  }
  const auto sizeBytes = std::span<const std::uint8_t, 4>(Source.Bytes.data(), 4);
  // ID3v2.3 counts the bytes after the size field, ID3v2.4 the whole header.
  const std::uint64_t declared =
      Version == 3 ? std::uint64_t{tagread::DecodeUInt32BE(sizeBytes)} + 4 : tagread::DecodeSyncsafe32(sizeBytes);
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(declared, available));
  Draft header(*Tag.Store, NodeKind::ExtendedHeader, "extended header", Source.FileOffset(0),
               Source.FileOffset(std::max<std::size_t>(length, 4)) - Source.FileOffset(0));
  const std::size_t end = Version == 3 ? ExtendedHeader3(header, length, declared)
                                       : ExtendedHeader4(header, std::max<std::size_t>(length, 4), declared);
  if (declared > available) header.Flag(kinds::kSizePastEnd, "the extended header runs past the end of the tag");
  Extended.Index = Tag.Adopt(std::move(header));
  Extended.End = end;
  return end;
}

std::size_t TagWalker::ExtendedHeader3(Draft& header, std::size_t length, std::uint64_t declared) {
  const auto b = Source.Bytes;
  const std::size_t size = Add(header, NodeKind::Field, "size", 0, 4, std::to_string(declared - 4));
  if (declared != 10 && declared != 14) header.FlagChild(size, kinds::kExtendedHeaderSize, "an ID3v2.3 extended header holds 6 or 10 bytes after its size");
  if (length < 6) return length;
  const bool crc = b[4] & 0x80;
  Add(header, NodeKind::Field, "flags", 4, 6, crc ? "CRC" : "none");
  if (length < 10) return length;
  const std::uint32_t padding = BigEndian(b.subspan(6, 4));
  Extended.PaddingField = Add(header, NodeKind::Field, "padding size", 6, 10, std::to_string(padding));
  Extended.PaddingSize = padding;
  if (crc && length >= 14) {
    Extended.CrcField = Add(header, NodeKind::Field, "CRC", 10, 14, HexCrc(BigEndian(b.subspan(10, 4))));
    Extended.StoredCrc = BigEndian(b.subspan(10, 4));
  }
  return length;
}

// The restrictions byte %ppqrrstt, each part by name.
std::string RestrictionNames(std::uint8_t r) {
  static constexpr const char* kTagSize[] = {"at most 128 frames and 1 MB", "at most 64 frames and 128 KB",
                                             "at most 32 frames and 40 KB", "at most 32 frames and 4 KB"};
  static constexpr const char* kTextSize[] = {"texts of any length", "texts of at most 1024 characters",
                                              "texts of at most 128 characters", "texts of at most 30 characters"};
  static constexpr const char* kImageSize[] = {"images of any size", "images of at most 256x256 pixels",
                                               "images of at most 64x64 pixels", "images of exactly 64x64 pixels"};
  return Hex(r) + ": " + kTagSize[r >> 6] + "; " + (r & 0x20 ? "texts in ISO-8859-1 or UTF-8" : "texts in any encoding") +
         "; " + kTextSize[(r >> 3) & 3] + "; " + (r & 0x04 ? "images in PNG or JPEG" : "images in any format") + "; " +
         kImageSize[r & 3];
}

std::size_t TagWalker::ExtendedHeader4(Draft& header, std::size_t length, std::uint64_t declared) {
  const auto b = Source.Bytes;
  const std::size_t size = Add(header, NodeKind::Field, "size", 0, 4, std::to_string(declared));
  if (declared < 6) {
    header.FlagChild(size, kinds::kExtendedHeaderSize, "an ID3v2.4 extended header holds at least 6 bytes");
    return length;
  }
  if (length < 6) return length;
  // The flags take as many bytes as this count says; ID3v2.4 defines one.
  const std::size_t flagBytes = b[4];
  const std::size_t count = Add(header, NodeKind::Field, "flag bytes", 4, 5, std::to_string(flagBytes));
  if (flagBytes != 1)
    header.FlagChild(count, kinds::kExtendedFlagBytes, "the extended header gives " + std::to_string(flagBytes) +
                                                           " flag bytes; ID3v2.4 defines one");
  if (flagBytes == 0) return length;
  const std::size_t flagsEnd = std::min(length, 5 + flagBytes);
  std::vector<std::string> names;
  std::uint8_t unknown = AppendFlagNames(b[5], kExtendedFlags4, names);
  for (std::size_t i = 6; i < flagsEnd; ++i) unknown |= b[i];
  const std::size_t flags = Add(header, NodeKind::Field, "flags", 5, flagsEnd, JoinNames(names));
  if (unknown) header.FlagChild(flags, kinds::kUndefinedFlags, "undefined extended header flag bits set: " + Hex(unknown));
  // Each set flag's data: a length byte, then that many bytes.
  std::size_t at = flagsEnd;
  for (const FlagName& flag : kExtendedFlags4) {
    if (!(b[5] & flag.Bit)) continue;
    if (at >= length) {
      header.Flag(kinds::kTruncated, std::string("the extended header ends before the data of its ") + flag.Name + " flag");
      break;
    }
    const std::size_t dataEnd = std::min(length, at + 1 + b[at]);
    std::string value;
    if (flag.Bit == 0x20) {
      std::uint64_t crc = 0;
      for (std::size_t i = at + 1; i < dataEnd; ++i) crc = (crc << 7) | (b[i] & 0x7F);
      value = HexCrc(crc);
      Extended.StoredCrc = crc;
    } else if (flag.Bit == 0x10 && dataEnd > at + 1) {
      value = RestrictionNames(b[at + 1]);
    }
    const std::size_t field = Add(header, NodeKind::Field, flag.Name, at, dataEnd, value);
    if (flag.Bit == 0x20) Extended.CrcField = field;
    at = dataEnd;
  }
  return length;
}

void TagWalker::CheckExtendedHeader(std::size_t framesEnd) {
  if (!Extended.Index) return;
  const std::size_t index = *Extended.Index;
  const std::size_t begin = std::min(Extended.End, Source.size());
  auto flag = [&](std::size_t field, FindingKind kind, std::string text) {
    Tag.Findings.push_back({kind.Name, kind.Level, Tag.Node.Children[index].Children[field].Offset, {index, field}, std::move(text)});
  };
  if (Extended.PaddingField) {
    const std::size_t present = Source.size() - std::max(begin, framesEnd);
    if (Extended.PaddingSize != present)
      flag(*Extended.PaddingField, kinds::kPaddingSizeMismatch, "the extended header gives " + std::to_string(Extended.PaddingSize) +
                                                                    " bytes of padding, the tag holds " + std::to_string(present));
  }
  if (!Extended.CrcField) return;
  // ID3v2.3 covers the frames alone, unsynchronisation undone; ID3v2.4 the frames and the
  // padding as stored.
  const auto crcOf = [&](std::size_t end) {
    const auto bytes = Source.Bytes.subspan(begin, std::max(begin, end) - begin);
    return std::uint64_t{CrcOf(bytes)};
  };
  const std::uint64_t computed = crcOf(Version == 3 ? framesEnd : Source.size());
  if (computed == Extended.StoredCrc) return;
  if (Version == 3 && crcOf(Source.size()) == Extended.StoredCrc) {
    flag(*Extended.CrcField, kinds::kCrcCoversPadding, "the CRC covers the padding too; ID3v2.3 computes it over the frames alone");
    return;
  }
  flag(*Extended.CrcField, kinds::kCrcMismatch, "the CRC is " + HexCrc(Extended.StoredCrc) + ", the " +
                                                     (Version == 3 ? "frames give " : "frames and padding give ") + HexCrc(computed));
}

// Needs a whole frame header at position, which the loop in Frames has checked. ID3v2.2 has a
// plain three-byte size, ID3v2.3 a plain four-byte one; only ID3v2.4 leaves a choice.
std::uint32_t TagWalker::FrameSize(std::size_t position, bool& plain) const {
  const auto b = Source.Bytes.subspan(position);
  plain = false;
  if (Version == 2) return BigEndian(b.subspan(3, 3));
  const auto sizeBytes = std::span<const std::uint8_t, 4>(b.data() + 4, 4);
  const std::uint32_t plainSize = tagread::DecodeUInt32BE(sizeBytes);
  if (Version == 3) return plainSize;
  // A syncsafe byte carries seven bits, its top bit being zero. 00 00 00 C8 therefore cannot be
  // syncsafe and is read as plain 200.
  const bool syncsafe = std::none_of(sizeBytes.begin(), sizeBytes.end(), [](std::uint8_t x) { return x & 0x80; });
  const std::uint32_t syncsafeSize = tagread::DecodeSyncsafe32(sizeBytes);
  // Some writers put plain integers in ID3v2.4 frame headers: taken so when the bytes cannot
  // be syncsafe, or when only the plain reading meets a frame, padding or the tag's end.
  const std::uint64_t next = position + kHeaderSize;
  // 00 00 01 00 is 128 as syncsafe and 256 as plain. The plain reading wins only if nothing
  // plausible follows at 128 and something does at 256; if both or neither fit, the syncsafe size
  // stands. Sizes below 128 read the same both ways.
  if (!syncsafe || (syncsafeSize != plainSize && !FrameFollows(next + syncsafeSize) && FrameFollows(next + plainSize))) {
    plain = true;
    return plainSize;
  }
  return syncsafeSize;
}

bool TagWalker::FrameFollows(std::uint64_t next) const {
  // Tested first, so that the byte at next is there to be read below. A size that runs past the
  // tag counts as a misfit.
  if (next > Source.size()) return false;
  if (next == Source.size() || Source.Bytes[next] == 0) return true;
  return next + 4 <= Source.size() && IsFrameID(Source.Bytes.subspan(next, 4));
}

// A text frame whose body is its encoding byte and one value of plain text without a
// terminator says nothing of its text: what the frame says is told by its ID, its status
// byte and its encoding byte (and by what the walk has seen), so frames of one key are alike
// whatever their text. The key starts with a zero byte, as no frame does.
bool TagWalker::PlainTextKey(std::size_t position, std::uint32_t size, std::array<std::uint8_t, 7>& key) const {
  const auto b = Source.Bytes;
  if (Version < 3 || FramesUnsynchronised || size < 2 || b.size() - position - kHeaderSize < size) return false;
  // No addition, compression, encryption or unsynchronisation of its own.
  if (b[position + 9] != 0) return false;
  const std::string_view id(reinterpret_cast<const char*>(b.data() + position), 4);
  const Family* family = FamilyOf(id);
  if (!family || family->Fields.size() != 2 || family->Fields[0].Kind != Part::Encoding || family->Fields[1].Kind != Part::Values)
    return false;
  const std::uint8_t encoding = b[position + kHeaderSize];
  const auto text = b.subspan(position + kHeaderSize + 1, size - 1);
  if (FindTerminator(text, 0, encoding).Terminated || !IsPlainText(text, encoding, Page)) return false;
  // A byte-order mark alone is an empty text.
  if (encoding == 1 && text.size() <= 2) return false;
  key = {0, b[position], b[position + 1], b[position + 2], b[position + 3], b[position + 8], encoding};
  return true;
}

bool TagWalker::FrameAt(std::size_t position) const {
  const auto b = Source.Bytes;
  const std::size_t headerLength = HeaderLength();
  return position < b.size() && b[position] != 0 && b.size() - position >= headerLength &&
         IsFrameID(b.subspan(position, headerLength == 6 ? 3 : 4));
}

std::size_t TagWalker::FrameEnd(std::size_t position, std::uint32_t size) const {
  return static_cast<std::size_t>(std::min<std::uint64_t>(Source.size(), position + HeaderLength() + std::uint64_t{size}));
}

Registrations TagWalker::ReadRegistrations(std::size_t position) const {
  Registrations registered;
  // Only a frame that names a symbol needs them: none in ID3v2.2, which has no frame flags.
  if (Version == 2) return registered;
  const auto b = Source.Bytes;
  const std::uint8_t namingFlags = Version == 3 ? 0x60 : 0x44;  // encryption, grouping
  bool plain = false;
  bool anyNaming = false;
  // A chapter's or a contents' embedded frames may name them too.
  for (std::size_t at = position; FrameAt(at) && !anyNaming; at = FrameEnd(at, FrameSize(at, plain)))
    anyNaming = (b[at + 9] & namingFlags) || std::memcmp(&b[at], "CHAP", 4) == 0 || std::memcmp(&b[at], "CTOC", 4) == 0;
  if (!anyNaming) return registered;

  // Laid out as the walk does, in a store of their own: each frame's nodes and details are
  // given back once its symbol and owner are read, so a tag of a million ENCR frames costs
  // the memory of one, and a frame that repeats the one before is not laid out again.
  LayoutStore scratch(Tag.Store->Bytes);
  scratch.ShownSiblings = Tag.Store->ShownSiblings;
  scratch.InflatedBytes = Tag.Store->InflatedBytes;
  Draft scratchTag(scratch, NodeKind::Id3v2, {}, Tag.Node.Offset, 0);
  const DeclaredNameLookup noNames;
  TagWalker reader(scratchTag, File, Version, noNames, Page);
  reader.Source = Source;
  reader.FramesUnsynchronised = FramesUnsynchronised;
  reader.TagResynchronised = TagResynchronised;
  std::span<const std::uint8_t> previous;
  for (std::size_t at = position; FrameAt(at);) {
    const std::uint32_t size = FrameSize(at, plain);
    const std::size_t end = FrameEnd(at, size);
    const std::span<const std::uint8_t> bytes = b.subspan(at, end - at);
    const std::string_view id(reinterpret_cast<const char*>(bytes.data()), 4);
    const auto registry =
        std::find_if(kRegistries.begin(), kRegistries.end(), [&](const Registry& r) { return r.RegisteringID == id; });
    const std::size_t which = static_cast<std::size_t>(registry - kRegistries.begin());
    if (registry != kRegistries.end() && registered[which].size() < kSymbols &&
        !(previous.size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), previous.begin()))) {
      NoteLayoutReached(*Tag.Store, Tag.Node.Offset);  // only to see whether the layout was cancelled
      previous = bytes;
      std::pmr::monotonic_buffer_resource frameMemory;
      scratch.NodeResource = &frameMemory;
      const Draft frame = reader.Frame(at, kHeaderSize, size, plain);
      const LayoutNode* symbol = FieldOf(frame.Node, registry->SymbolLabel);
      const LayoutNode* owner = FieldOf(frame.Node, "owner");
      // The one-byte additions never name the empty symbol of a frame cut short.
      if (symbol && owner && !symbol->Value.empty()) registered[which].try_emplace(std::string(symbol->Value), owner->Value);
      scratch.Frames.clear();
      scratch.Pictures.clear();
    }
    at = end;
  }
  return registered;
}

void TagWalker::Frames(std::size_t position) {
  const std::size_t headerLength = HeaderLength();
  const auto b = Source.Bytes;
  // The frames are counted first, so the tag's children are allocated once.
  std::size_t count = 0;
  bool plain = false;
  for (std::size_t at = position; FrameAt(at) && count < kMostChildren; ++count) at = FrameEnd(at, FrameSize(at, plain));
  Tag.Node.Children.reserve(Tag.Node.Children.size() + count + 3);
  FoldedCopies copies(Tag, NodeKind::Frame);
  std::optional<std::size_t> previous;  // the frame before, whose key may be this one's
  while (FrameAt(position)) {
    const std::uint32_t size = FrameSize(position, plain);
    const std::size_t end = FrameEnd(position, size);
    // A frame that the tag cuts short is told by where it stands, not by its bytes alone. A
    // size read as a plain integer was read so for the bytes after the frame: that reading is
    // part of the state. A frame that shows is no copy. Only a frame whose ID, flags and
    // encoding byte are those of the frame before may share its key.
    std::array<std::uint8_t, 7> key;
    const bool folds = Tag.Folds(NodeKind::Frame);
    const bool likePrevious = folds && previous && headerLength == kHeaderSize && end - position > kHeaderSize &&
                              std::memcmp(b.data() + *previous, b.data() + position, 4) == 0 &&
                              std::memcmp(b.data() + *previous + 8, b.data() + position + 8, 3) == 0;
    const auto input = !folds                                                       ? std::span<const std::uint8_t>()
                       : likePrevious && PlainTextKey(position, size, key)          ? std::span<const std::uint8_t>(key)
                       : std::uint64_t{position} + headerLength + size <= b.size() ? b.subspan(position, end - position)
                                                                                 : std::span<const std::uint8_t>();
    previous = position;
    const FoldedCopies::State before = copies.Now(SeenChanges << 1 | plain);
    if (!copies.Count(input, Source.FileOffset(position), Source.FileOffset(end), before)) {
      const FoldScope scope(Tag, NodeKind::Frame);
      Draft frame = Frame(position, headerLength, size, plain);
      copies.Adopt(std::move(frame), input, before, copies.Now(SeenChanges << 1 | plain));
    }
    position = end;
  }
  copies.Flush();
  FramesEnd = position;
  if (position >= b.size()) return;

  const std::size_t remaining = b.size() - position;
  if (b[position] == 0) {
    const std::size_t index = Add(Tag, NodeKind::Padding, "padding", position, b.size());
    const auto junk = std::find_if(b.begin() + static_cast<std::ptrdiff_t>(position), b.end(),
                                   [](std::uint8_t x) { return x != 0; });
    if (junk != b.end())
      Tag.FlagChild(index, kinds::kPaddingNotZero, "the padding holds non-zero bytes, the first at offset " +
                               std::to_string(Source.FileOffset(static_cast<std::size_t>(junk - b.begin()))));
    return;
  }
  const std::size_t index = Add(Tag, NodeKind::Unknown, "not a frame", position, b.size());
  Tag.FlagChild(index, kinds::kNotAFrame, remaining < headerLength
                           ? "the tag ends with " + std::to_string(remaining) + " bytes, too few for a frame header"
                           : "no frame ID here (\"" + tagread::DecodeLatin1(b.subspan(position, headerLength == 6 ? 3 : 4)) +
                                 "\"): the tag's frames end before its declared size");
}

Draft TagWalker::Frame(std::size_t position, std::size_t headerLength, std::uint32_t size, bool plainSize) {
  const auto b = Source.Bytes;
  const std::size_t idLength = headerLength == 6 ? 3 : 4;
  const std::size_t available = b.size() - position - headerLength;
  const std::size_t bodyLength = std::min<std::uint64_t>(size, available);
  const std::size_t end = position + headerLength + bodyLength;

  FrameDetails* details = &Tag.Store->Frames.emplace_back();
  // IsFrameID let only A-Z and 0-9 through, which read the same in every encoding.
  details->ID.assign(reinterpret_cast<const char*>(b.data() + position), idLength);
  if (Version > 2 && DeclaredName) details->DeclaredName = DeclaredName(details->ID);
  // The declared list holds the names of ID3v2.3 and 2.4; the documents name the rest.
  if (details->DeclaredName.empty() || details->DeclaredName == kUnknownName)
    if (const std::string_view known = DocumentFrameName(details->ID); !known.empty()) details->DeclaredName = known;
  details->DeclaredSize = size;
  std::uint8_t status = 0, format = 0;
  std::uint8_t unknownStatus = 0, unknownFormat = 0;
  if (Version > 2) {
    status = b[position + 8];
    format = b[position + 9];
    details->FlagBytes = static_cast<std::uint16_t>((status << 8) | format);
    unknownStatus = AppendFlagNames(status, Version == 3 ? std::span<const FlagName>(kStatusFlags3) : kStatusFlags4, details->Flags);
    unknownFormat = AppendFlagNames(format, Version == 3 ? std::span<const FlagName>(kFormatFlags3) : kFormatFlags4, details->Flags);
  }
  const std::uint64_t offset = Source.FileOffset(position);
  Draft frame(*Tag.Store, NodeKind::Frame, details->ID, offset, Source.FileOffset(end) - offset);
  // What the header adds after itself (ID3v2.2 has no flags).
  const bool compressed = Version == 3 ? (format & 0x80) : (format & 0x08);
  const bool encrypted = Version == 3 ? (format & 0x40) : (format & 0x04);
  const bool grouped = Version == 3 ? (format & 0x20) : (format & 0x40);
  const bool lengthIndicated = Version == 4 && (format & 0x01);
  // Room for the header, its additions and the body's fields, so that the children are
  // allocated once: growing them one by one took a sixth of the layout of 100,000 frames.
  frame.Node.Children.reserve(1 + compressed + encrypted + grouped + lengthIndicated + TypicalFieldCount(details->ID));

  // One node for the header: its ID, size and flags are the frame's details.
  std::string headerValue = "size " + std::to_string(size);
  if (!details->Flags.empty()) headerValue += ", " + JoinNames(details->Flags);
  const std::size_t header = Add(frame, NodeKind::Header, "frame header", position, position + headerLength, headerValue);
  if (plainSize) frame.FlagChild(header, kinds::kSizeNotSyncsafe, "the frame size is a plain integer, not syncsafe as ID3v2.4 requires");
  if (unknownStatus || unknownFormat)
    frame.FlagChild(header, kinds::kUndefinedFlags, "undefined frame flag bits set: " + Hex(unknownStatus) + " in the status byte, " +
                                Hex(unknownFormat) + " in the format byte");
  if (size > available) {
    const bool pastFile = Source.FileOffset(position + headerLength) + std::uint64_t{size} > File.size();
    frame.Flag(kinds::kSizePastEnd, "the frame declares " + std::to_string(size) + " bytes and runs past the end of the " +
               (pastFile ? "file" : "tag"));
  }

  // Additions to the header, in the order of their flags.
  std::size_t at = position + headerLength;
  std::optional<std::uint32_t> dataLength;
  auto addition = [&](const char* name, std::size_t length) {
    if (end - at < length) {
      const std::size_t index = Add(frame, NodeKind::Field, name, at, end);
      frame.FlagChild(index, kinds::kFrameTruncated, std::string("the frame ends inside its ") + name);
      at = end;
      return std::optional<std::size_t>();
    }
    std::string value;
    if (length == 4) {
      const auto four = std::span<const std::uint8_t, 4>(b.data() + at, 4);
      const std::uint32_t number = Version == 4 ? tagread::DecodeSyncsafe32(four) : tagread::DecodeUInt32BE(four);
      value = std::to_string(number);
      dataLength = number;  // ID3v2.3's one four-byte addition is the decompressed size
    } else {
      value = std::to_string(b[at]);
    }
    const std::size_t index = Add(frame, NodeKind::Field, name, at, at + length, value);
    at += length;
    return std::optional<std::size_t>(index);
  };
  // An addition that names a symbol, tied to the frame that registers it.
  auto naming = [&](std::size_t which) {
    if (const std::optional<std::size_t> index = addition(kRegistries[which].AdditionLabel.data(), 1); index && Registered)
      TieToRegistration(frame, *index, which, b[at - 1]);
  };
  if (Version == 3) {
    if (compressed) addition("decompressed size", 4);
    if (encrypted) naming(kMethods);
    if (grouped) naming(kGroups);
  } else if (Version == 4) {
    if (grouped) naming(kGroups);
    if (encrypted) naming(kMethods);
    if (lengthIndicated) addition("data length indicator", 4);
  }

  SourceBytes data = Source.Slice(at, end);
  ResyncedBytes resynced;
  if (Version == 4 && ((format & 0x02) || FramesUnsynchronised)) {
    resynced = Resynchronise(data);
    data = resynced.Source();
    frame.Node.DecodedBytes.assign(b.begin() + static_cast<std::ptrdiff_t>(position), b.begin() + static_cast<std::ptrdiff_t>(at));
    frame.Node.DecodedBytes.insert(frame.Node.DecodedBytes.end(), resynced.Bytes.begin(), resynced.Bytes.end());
  } else if (TagResynchronised) {
    frame.Node.DecodedBytes.assign(b.begin() + static_cast<std::ptrdiff_t>(position), b.begin() + static_cast<std::ptrdiff_t>(end));
  }

  // A compressed frame's fields are read from its inflated bytes, kept after the header and
  // its additions and spread over the stored stretch they came from.
  Inflated inflated;
  std::uint64_t storedLength = LayoutStore::kNoNodeLimit;
  if (compressed && !encrypted) {
    if (Version == 4 && !dataLength)
      frame.Flag(kinds::kCompressionWithoutLength, "a compressed frame without the data length indicator that ID3v2.4 requires");
    std::vector<std::uint8_t>& decoded = frame.Node.DecodedBytes;
    const bool hadDecoded = !decoded.empty();
    const std::size_t prefix = at - position;
    if (hadDecoded)
      decoded.resize(prefix);
    else
      decoded.assign(b.begin() + static_cast<std::ptrdiff_t>(position), b.begin() + static_cast<std::ptrdiff_t>(at));
    inflated = Inflate(data.Bytes, dataLength.value_or(0), kInflateCap - Tag.Store->InflatedBytes, decoded);
    Tag.Store->InflatedBytes += inflated.Size;
    FlagInflation(frame, inflated, dataLength);
    if (inflated.End == InflateEnd::Complete) {
      const std::uint64_t dataOffset = data.FileOffset(0);
      storedLength = data.FileOffset(data.size()) - dataOffset;
      data = {std::span<const std::uint8_t>(decoded).subspan(prefix), dataOffset, nullptr,
              {storedLength, inflated.Size, 0}};
    } else if (hadDecoded) {
      decoded.resize(prefix);
      decoded.insert(decoded.end(), data.Bytes.begin(), data.Bytes.end());
    } else {
      decoded = {};
    }
  }
  if (encrypted || (compressed && inflated.End != InflateEnd::Complete)) {
    const std::uint64_t dataOffset = data.FileOffset(0);
    frame.Add(NodeKind::Field, encrypted ? "encrypted data" : "compressed data", dataOffset,
              data.FileOffset(data.size()) - dataOffset, std::to_string(data.size()) + " bytes, not decoded");
  } else {
    // A few stored bytes show no more nodes than they are long, however far they inflate.
    const InflatedFieldsScope bound(*Tag.Store, storedLength);
    FrameContent content = AddFrameFields(frame, details->ID, Version, data, Page, EmbeddedWalk());
    frame.Node.Value = std::move(content.Value);
    if (content.EmptyText) frame.Flag(kinds::kEmptyText, "an empty text frame");
    FlagRepeat(frame, details->ID, content.Descriptor);
    if (!compressed && dataLength && *dataLength != data.size())
      frame.Flag(kinds::kDataLengthMismatch, "the data length indicator gives " + std::to_string(*dataLength) + " bytes, the frame holds " +
                 std::to_string(data.size()));
  }
  // The first frame of each such ID is flagged: a tag of thousands of them gets one finding.
  if (const std::string_view other = OtherVersionNote(details->ID, Version);
      !other.empty() && OtherVersionFlagged.insert(IDKey(details->ID)).second) {
    ++SeenChanges;
    frame.Flag(kinds::kFrameFromOtherVersion, details->ID + " " + std::string(other));
  }
  frame.Node.Frame = details;
  return frame;
}

EmbeddedFrames TagWalker::EmbeddedWalk() const {
  // Each level costs a frame header, so a hostile tag could nest thousands deep.
  if (Depth >= kMaxEmbedding) return {};
  return [this](Draft& parent, const SourceBytes& frames) {
    TagWalker inner(parent, File, Version, DeclaredName, Page);
    inner.Source = frames;
    inner.FramesUnsynchronised = FramesUnsynchronised;
    inner.TagResynchronised = TagResynchronised;
    inner.Depth = Depth + 1;
    inner.Registered = Registered;
    inner.Frames(0);
  };
}

void TagWalker::FlagInflation(Draft& frame, const Inflated& inflated, std::optional<std::uint32_t> declared) {
  switch (inflated.End) {
    case InflateEnd::Complete:
      if (declared && *declared != inflated.Size)
        frame.Flag(kinds::kCompressedSizeMismatch, "the frame declares " + std::to_string(*declared) +
                                                       " bytes once inflated; its data inflates to " + std::to_string(inflated.Size));
      return;
    case InflateEnd::NotZlib:
      frame.Flag(kinds::kNotZlib, "the compressed data is not a zlib stream");
      return;
    case InflateEnd::Cut:
      frame.Flag(kinds::kCompressedCut, "the compressed data ends before its zlib stream does, after " +
                                            std::to_string(inflated.Size) + " inflated bytes");
      return;
    case InflateEnd::PastCap:
      frame.Flag(kinds::kInflationCapped, "the compressed data inflates past the " + std::to_string(kInflateCap) +
                                              " bytes that the compressed frames of a file may inflate to; it is not decoded");
      return;
  }
}

void TagWalker::TieToRegistration(Draft& frame, std::size_t index, std::size_t which, std::uint8_t named) const {
  const Registry& registry = kRegistries[which];
  const auto& owners = (*Registered)[which];
  const std::string symbol = std::to_string(named);
  if (const auto found = owners.find(symbol); found != owners.end()) {
    // A window that folds the frame's first children counts the addition in a More node.
    if (LayoutNode& field = frame.Node.Children[index]; field.Kind == NodeKind::Field)
      field.Value.append(", registered by ").append(registry.RegisteringID).append(" of ").append(found->second);
    return;
  }
  frame.FlagChild(index, registry.Unregistered,
                  "no " + std::string(registry.RegisteringID) + " frame registers " + std::string(registry.AdditionLabel) + " " + symbol);
}

void TagWalker::FlagRepeat(Draft& frame, const std::string& id, const std::string& descriptor) {
  const std::uint32_t idKey = IDKey(id);
  const bool described = std::find(kDescribedFrames.begin(), kDescribedFrames.end(), idKey) != kDescribedFrames.end();
  const bool single =
      (id[0] == 'T' && !described) || std::find(kSingleFrames.begin(), kSingleFrames.end(), idKey) != kSingleFrames.end();
  if (!single && !described) return;
  // The first copy too many is flagged; a tag that repeats a frame thousands of times gets
  // one finding for it, not thousands.
  bool* flagged = nullptr;
  if (described) {
    std::string key;
    key.reserve(id.size() + 1 + descriptor.size());
    key.append(id).append(1, '\0').append(descriptor);
    const std::uint64_t hash = std::hash<std::string>{}(key);
    const auto found = SeenDescribed.find(hash);
    if (found == SeenDescribed.end()) {
      if (SeenDescribed.size() < kMostDescriptorsSeen) {
        SeenDescribed.emplace(hash, false);
        ++SeenChanges;
      } else if (!DescriptorsForgotten) {
        DescriptorsForgotten = true;
        ++SeenChanges;
        frame.Flag(kinds::kRepeatsUnchecked, "the tag holds frames of more than " + std::to_string(kMostDescriptorsSeen) +
                                                 " descriptions: from this frame on, a frame whose description is new is not looked for again");
      }
      return;
    }
    flagged = &found->second;
  } else {
    const auto [seen, first] = SeenSingle.try_emplace(idKey, false);
    if (first) {
      ++SeenChanges;
      return;
    }
    flagged = &seen->second;
  }
  if (*flagged) return;
  *flagged = true;
  ++SeenChanges;
  frame.Flag(kinds::kDuplicateFrame, single ? "a second " + id + " frame: a tag holds only one"
                    : "a second " + id + " frame with the same description: a tag holds one for each");
}

}  // namespace

// Tests only the identifier and that the version byte is not FF, which no ID3v2 version uses. A
// header cut off after these four bytes still counts as a tag; LayOutId3v2Tag then reports the
// cut.
bool StartsId3v2Tag(std::span<const std::uint8_t> file, std::uint64_t offset) {
  return offset + 4 <= file.size() && std::memcmp(file.data() + offset, "ID3", 3) == 0 && file[offset + 3] != 0xFF;
}

std::span<const std::uint8_t> OwnTagBytes(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t limit) {
  if (offset > file.size() || file.size() - offset < kHeaderSize) return {};
  const auto h = file.subspan(static_cast<std::size_t>(offset), kHeaderSize);
  const bool footer = h[3] >= 4 && (h[5] & 0x10);
  const std::uint64_t end = offset + kHeaderSize + tagread::DecodeSyncsafe32(std::span<const std::uint8_t, 4>(h.data() + 6, 4)) +
                            (footer ? kHeaderSize : 0);
  if (end > limit || end > file.size()) return {};
  return file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset));
}

bool IsValidId3v2Header(std::span<const std::uint8_t> file, std::uint64_t offset, std::string_view identifier) {
  if (offset > file.size() || file.size() - offset < kHeaderSize) return false;
  const auto h = file.subspan(static_cast<std::size_t>(offset), kHeaderSize);
  if (std::memcmp(h.data(), identifier.data(), 3) != 0) return false;
  const int version = h[3];
  if (version < 2 || version > 4 || h[4] == 0xFF) return false;
  const std::uint8_t defined = version == 2 ? 0xC0 : version == 3 ? 0xE0 : 0xF0;
  if (h[5] & static_cast<std::uint8_t>(~defined)) return false;
  return std::none_of(h.begin() + 6, h.end(), [](std::uint8_t x) { return x & 0x80; });
}

std::optional<std::uint64_t> AppendedTagStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  if (end < begin + 2 * kHeaderSize || end > file.size()) return std::nullopt;
  const std::uint64_t footer = end - kHeaderSize;
  if (!IsValidId3v2Header(file, footer, "3DI") || file[footer + 3] != 4) return std::nullopt;
  const std::uint64_t size = tagread::DecodeSyncsafe32(std::span<const std::uint8_t, 4>(file.data() + footer + 6, 4));
  if (size > footer - begin - kHeaderSize) return std::nullopt;
  const std::uint64_t start = footer - size - kHeaderSize;
  // The header repeats the footer but for its identifier.
  if (!IsValidId3v2Header(file, start, "ID3") || std::memcmp(file.data() + start + 3, file.data() + footer + 3, 7) != 0)
    return std::nullopt;
  return start;
}

Draft LayOutId3v2Tag(LayoutStore& store, std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t limit,
                     const DeclaredNameLookup& declaredName, tagread::CodePage page) {
  const std::uint64_t available = limit - offset;
  if (available < kHeaderSize) {
    Draft tag(store, NodeKind::Id3v2, "ID3v2 tag", offset, available);
    const std::size_t index = tag.Add(NodeKind::Header, "ID3v2 header", offset, available);
    tag.FlagChild(index, kinds::kTruncated, "the file ends inside the ID3v2 header");
    return tag;
  }
  const auto h = file.subspan(static_cast<std::size_t>(offset), kHeaderSize);
  const int version = h[3];
  const std::uint8_t flags = h[5];
  const auto sizeBytes = std::span<const std::uint8_t, 4>(h.data() + 6, 4);
  const bool syncsafe = std::none_of(sizeBytes.begin(), sizeBytes.end(), [](std::uint8_t x) { return x & 0x80; });
  const std::uint64_t size = tagread::DecodeSyncsafe32(sizeBytes);
  const bool footer = version >= 4 && (flags & 0x10);
  const std::uint64_t declaredEnd = offset + kHeaderSize + size + (footer ? kHeaderSize : 0);
  const std::uint64_t end = std::min(declaredEnd, limit);

  const std::string name = "ID3v2." + std::to_string(version);
  Draft tag(store, NodeKind::Id3v2, name + " tag", offset, end - offset,
            name + "." + std::to_string(h[4]) + ", " + std::to_string(size) + " bytes after the header");
  Draft header(store, NodeKind::Header, "ID3v2 header", offset, kHeaderSize);
  header.Add(NodeKind::Field, "identifier", offset, 3, "ID3");
  header.Add(NodeKind::Field, "version", offset + 3, 2, std::to_string(version) + "." + std::to_string(h[4]));
  std::vector<std::string> names;
  const std::span<const FlagName> known = version == 2 ? std::span<const FlagName>(kTagFlags2)
                                          : version == 3 ? std::span<const FlagName>(kTagFlags3)
                                                         : std::span<const FlagName>(kTagFlags4);
  const std::uint8_t unknown = AppendFlagNames(flags, known, names);
  const std::size_t flagField = header.Add(NodeKind::Field, "flags", offset + 5, 1, JoinNames(names));
  if (unknown) header.FlagChild(flagField, kinds::kUndefinedFlags, "undefined tag flag bits set: " + Hex(unknown));
  const std::size_t sizeField = header.Add(NodeKind::Field, "size", offset + 6, 4, std::to_string(size));
  if (!syncsafe) header.FlagChild(sizeField, kinds::kSizeNotSyncsafe, "the tag size is not syncsafe: a byte has its top bit set");
  header.Node.Value = name + ", flags " + JoinNames(names);
  tag.Adopt(std::move(header));

  if (declaredEnd > limit)
    tag.Flag(kinds::kSizePastEnd, "the tag declares " + std::to_string(size) + " bytes and runs past the end of the " +
             (declaredEnd > file.size() ? std::string("file") : std::string("space before the blocks after it")));
  const std::uint64_t bodyBegin = offset + kHeaderSize;
  if (version < 2 || version > 4) {
    if (end > bodyBegin) tag.Add(NodeKind::Unknown, "tag body", bodyBegin, end - bodyBegin);
    tag.Flag(kinds::kUnknownVersion, "an ID3v2 version that this reading does not know: " + std::to_string(version));
    return tag;
  }
  const bool footerFits = footer && declaredEnd <= limit;
  const std::uint64_t bodyEnd = footerFits ? end - kHeaderSize : end;
  const SourceBytes stored{file.subspan(static_cast<std::size_t>(bodyBegin), static_cast<std::size_t>(bodyEnd - bodyBegin)), bodyBegin, nullptr, {}};
  if (version == 2 && (flags & 0x40)) {
    if (bodyEnd > bodyBegin) tag.Add(NodeKind::Field, "compressed tag body", bodyBegin, bodyEnd - bodyBegin, "not decoded");
    return tag;
  }

  TagWalker walker(tag, file, version, declaredName, page);
  walker.Source = stored;
  ResyncedBytes resynced;
  if ((flags & 0x80) && version < 4) {
    resynced = Resynchronise(stored);
    walker.Source = resynced.Source();
    walker.TagResynchronised = true;
    tag.Node.DecodedBytes.assign(h.begin(), h.end());
    tag.Node.DecodedBytes.insert(tag.Node.DecodedBytes.end(), resynced.Bytes.begin(), resynced.Bytes.end());
  }
  walker.FramesUnsynchronised = version == 4 && (flags & 0x80);
  std::size_t position = 0;
  if (version > 2 && (flags & 0x40)) position = walker.ExtendedHeader();
  const Registrations registered = walker.ReadRegistrations(position);
  walker.Registered = &registered;
  walker.Frames(position);
  walker.CheckExtendedHeader(walker.FramesEnd);
  if (footer && tag.Node.Children.back().Kind == NodeKind::Padding)
    tag.FlagChild(tag.Node.Children.size() - 1, kinds::kPaddingWithFooter, "padding in a tag with a footer, which ID3v2.4 forbids");

  if (footerFits) {
    Draft foot(store, NodeKind::Footer, "ID3v2 footer", bodyEnd, kHeaderSize);
    const auto f = file.subspan(static_cast<std::size_t>(bodyEnd), kHeaderSize);
    const std::size_t id = foot.Add(NodeKind::Field, "identifier", bodyEnd, 3, tagread::DecodeLatin1(f.first(3)));
    if (std::memcmp(f.data(), "3DI", 3) != 0) foot.FlagChild(id, kinds::kFooterMissing, "no footer (\"3DI\") where the header announces one");
    foot.Add(NodeKind::Field, "version", bodyEnd + 3, 2, std::to_string(f[3]) + "." + std::to_string(f[4]));
    foot.Add(NodeKind::Field, "flags", bodyEnd + 5, 1, Hex(f[5]));
    const std::uint32_t footSize = tagread::DecodeSyncsafe32(std::span<const std::uint8_t, 4>(f.data() + 6, 4));
    foot.Add(NodeKind::Field, "size", bodyEnd + 6, 4, std::to_string(footSize));
    if (std::memcmp(f.data() + 3, h.data() + 3, 7) != 0)
      foot.Flag(kinds::kFooterMismatch, "the footer gives version " + std::to_string(f[3]) + "." + std::to_string(f[4]) + ", flags " +
                                            Hex(f[5]) + " and size " + std::to_string(footSize) + "; the header " + std::to_string(version) +
                                            "." + std::to_string(h[4]) + ", " + Hex(flags) + " and " + std::to_string(size));
    tag.Adopt(std::move(foot));
  }
  return tag;
}

}  // namespace taglayout
