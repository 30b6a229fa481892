// SPDX-License-Identifier: MIT
#include "NodeRecords.h"

#include <cstring>
#include <memory_resource>
#include <system_error>

namespace taglayout {
namespace {

// Turns nodes and findings into compact records in a spill and reads them back in the same order.
// A node is an opening with its fields, then its children's records, then a closing, so nesting
// needs no stored depth or child count. Replay decodes one node at a time and drives a NodeTarget,
// which either writes the records into another spill or passes the nodes to a sink. Findings carry
// no such marks and are read by FindingReader, so a spill must hold either nodes or findings. The
// fields have no tags: each writer and its reader must agree on their order and width.
constexpr char kOpening = 'O';
constexpr char kClosing = 'C';

// Numbers seven bits a byte, the last byte's top bit clear: most offsets, lengths and
// counts take a byte or three, and a frame of millions of values writes millions of them.
template <typename Number>
void Put(Number number, std::string& out) {
  auto value = static_cast<std::uint64_t>(number);
  // The lowest seven bits go first: 300 becomes 0xAC (44 with the top bit set), then 0x02.
  for (; value >= 0x80; value >>= 7) out += static_cast<char>(0x80 | (value & 0x7F));
  out += static_cast<char>(value);
}

void PutText(std::string_view text, std::string& out) {
  Put(text.size(), out);
  out.append(text);
}

// A record that ends before its fields do is no record this program wrote.
[[noreturn]] void Corrupt() {
  throw std::system_error(std::make_error_code(std::errc::io_error), "a temporary file does not read back as written");
}

template <typename Number>
Number Get(SpillFile::Reader& reader) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t byte;
    // Ten bytes hold any 64-bit number, the tenth at shift 63; an eleventh is refused before it is
    // shifted too far.
    if (shift > 63 || !reader.Read(&byte, 1)) Corrupt();
    // Reading 0xAC, 0x02 gives 44 | (2 << 7) = 300.
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (!(byte & 0x80)) break;
  }
  return static_cast<Number>(value);
}

template <typename Text>
void GetText(SpillFile::Reader& reader, Text& text) {
  const auto size = Get<std::uint64_t>(reader);
  text.resize(static_cast<std::size_t>(size));
  // An empty text has no bytes after its size, so nothing is read for it.
  if (size > 0 && !reader.Read(text.data(), text.size())) Corrupt();
}

// Writes neither the children nor the bytes the node views, only their offset and length. Any
// change of the fields here needs the same change in Replay.
void PutOpening(const LayoutNode& node, std::string& out) {
  out += kOpening;
  Put(static_cast<std::uint8_t>(node.Kind), out);
  PutText(node.Label, out);
  Put(node.Offset, out);
  Put(node.Length, out);
  PutText(node.Value, out);
  Put(node.FoldedCount, out);
  // One byte tells the reader whether the frame's fields follow; the picture below is marked the
  // same way.
  Put<std::uint8_t>(node.Frame != nullptr, out);
  if (node.Frame) {
    PutText(node.Frame->ID, out);
    PutText(node.Frame->DeclaredName, out);
    Put(node.Frame->DeclaredSize, out);
    Put(node.Frame->FlagBytes, out);
    Put<std::uint64_t>(node.Frame->Flags.size(), out);
    for (const std::string& flag : node.Frame->Flags) PutText(flag, out);
  }
  Put<std::uint8_t>(node.Picture != nullptr, out);
  if (node.Picture) {
    PutText(node.Picture->Format, out);
    Put(node.Picture->Width, out);
    Put(node.Picture->Height, out);
    Put<std::uint8_t>(node.Picture->Decoded, out);
  }
}

// Recurses once per level of the tree; the closing after the last child is what ends the node on
// replay.
void PutWhole(const LayoutNode& node, std::string& out) {
  PutOpening(node, out);
  for (const LayoutNode& child : node.Children) PutWhole(child, out);
  out += kClosing;
}

// Where the nodes that a spill replays go.
class NodeTarget {
 public:
  virtual ~NodeTarget() = default;
  virtual void Open(const LayoutNode& node) = 0;
  virtual void Close() = 0;
};

// Reads the node records of from, one node at a time, into target.
void Replay(const SpillFile& from, std::span<const std::uint8_t> bytes, NodeTarget& target) {
  SpillFile::Reader reader(from);
  // These objects are reused for each record, so a target must not keep the node or its pointers
  // after Open returns. The node's Children stay empty, as the children arrive as openings of
  // their own.
  LayoutNode node(std::pmr::new_delete_resource());
  FrameDetails frame;
  PictureDetails picture;
  std::string declaredName;
  char kind;
  // The end of the spill is normal here, between records; inside a record it ends in Corrupt.
  while (reader.Read(&kind, 1)) {
    if (kind == kClosing) {
      target.Close();
      continue;
    }
    if (kind != kOpening) Corrupt();
    node.Kind = static_cast<NodeKind>(Get<std::uint8_t>(reader));
    GetText(reader, node.Label);
    node.Offset = Get<std::uint64_t>(reader);
    node.Length = Get<std::uint64_t>(reader);
    GetText(reader, node.Value);
    node.FoldedCount = Get<std::uint64_t>(reader);
    // Offset is tested first so that the subtraction cannot wrap, and no sum is formed that could
    // overflow. With 100 bytes, offset 90 and length 20, 20 exceeds the 10 left and the view is
    // empty.
    node.Bytes = node.Offset <= bytes.size() && node.Length <= bytes.size() - node.Offset
                     ? bytes.subspan(static_cast<std::size_t>(node.Offset), static_cast<std::size_t>(node.Length))
                     : std::span<const std::uint8_t>();
    // Cleared for each record, or a node without a frame would show the one before it.
    node.Frame = nullptr;
    if (Get<std::uint8_t>(reader)) {
      GetText(reader, frame.ID);
      GetText(reader, declaredName);
      frame.DeclaredName = declaredName;
      frame.DeclaredSize = Get<std::uint32_t>(reader);
      frame.FlagBytes = Get<std::uint16_t>(reader);
      frame.Flags.resize(static_cast<std::size_t>(Get<std::uint64_t>(reader)));
      for (std::string& flag : frame.Flags) GetText(reader, flag);
      node.Frame = &frame;
    }
    node.Picture = nullptr;
    if (Get<std::uint8_t>(reader)) {
      GetText(reader, picture.Format);
      picture.Width = Get<std::uint32_t>(reader);
      picture.Height = Get<std::uint32_t>(reader);
      picture.Decoded = Get<std::uint8_t>(reader) != 0;
      node.Picture = &picture;
    }
    target.Open(node);
  }
}

class SpillTarget final : public NodeTarget {
 public:
  explicit SpillTarget(SpillFile& to) : To(to) {}
  void Open(const LayoutNode& node) override {
    Record.clear();
    PutOpening(node, Record);
    To.Append(Record);
  }
  void Close() override { To.Append(std::string_view(&kClosing, 1)); }

 private:
  SpillFile& To;
  std::string Record;
};

class SinkTarget final : public NodeTarget {
 public:
  SinkTarget(NodeSink& sink, std::size_t depth) : Sink(sink), Depth(depth) {}
  // Open passes the depth before raising it and Close lowers it first, so both give a node the
  // same depth: from 2, a node with one child gives Open 2, Open 3, Close 3, Close 2.
  void Open(const LayoutNode& node) override { Sink.Open(node, Depth++); }
  void Close() override { Sink.Close(--Depth); }

 private:
  NodeSink& Sink;
  std::size_t Depth;
};

}  // namespace

void AppendOpening(const LayoutNode& node, SpillFile& to) {
  std::string record;
  PutOpening(node, record);
  to.Append(record);
}

void AppendClosing(SpillFile& to) { to.Append(std::string_view(&kClosing, 1)); }

// Builds the records of the whole subtree in memory before the single append.
void AppendWhole(const LayoutNode& node, SpillFile& to) {
  std::string records;
  PutWhole(node, records);
  to.Append(records);
}

void CopyNodes(const SpillFile& from, SpillFile& to) {
  SpillTarget target(to);
  // No bytes are needed, since the records written again hold only offsets and lengths.
  Replay(from, {}, target);
}

void SendNodes(const SpillFile& from, std::span<const std::uint8_t> bytes, std::size_t depth, NodeSink& sink) {
  SinkTarget target(sink, depth);
  Replay(from, bytes, target);
}

// FindingReader::Next reads these fields in this order.
void AppendFinding(const Finding& finding, SpillFile& to) {
  std::string record;
  PutText(finding.Kind, record);
  Put(static_cast<std::uint8_t>(finding.Level), record);
  Put(finding.NodeOffset, record);
  Put<std::uint64_t>(finding.NodePath.size(), record);
  for (const std::size_t index : finding.NodePath) Put<std::uint64_t>(index, record);
  PutText(finding.Text, record);
  Put(finding.Count, record);
  to.Append(record);
}

FindingReader::FindingReader(const SpillFile& from, std::span<const std::size_t> prefix)
    : Reader(from), Prefix(prefix.begin(), prefix.end()) {}

const Finding* FindingReader::Next() {
  // Read apart from Get, which would take the end of the spill for a corrupt record.
  std::uint8_t first;  // of the kind's size: none at the end of the spill
  if (!Reader.Read(&first, 1)) return nullptr;
  std::uint64_t kindSize = first & 0x7Fu;
  // The remaining groups form a number of their own, seven bits up: for a size of 300, 44 from the
  // first byte and 2 from Get give 44 | (2 << 7).
  if (first & 0x80) kindSize |= Get<std::uint64_t>(Reader) << 7;
  Kind.resize(static_cast<std::size_t>(kindSize));
  if (kindSize > 0 && !Reader.Read(Kind.data(), Kind.size())) Corrupt();
  Current.Kind = Kind;
  Current.Level = static_cast<Severity>(Get<std::uint8_t>(Reader));
  Current.NodeOffset = Get<std::uint64_t>(Reader);
  // Starts from the prefix again, dropping the last finding's path: prefix {0, 2} and stored path
  // {1} give {0, 2, 1}.
  Current.NodePath = Prefix;
  const auto depth = Get<std::uint64_t>(Reader);
  for (std::uint64_t i = 0; i < depth; ++i) Current.NodePath.push_back(static_cast<std::size_t>(Get<std::uint64_t>(Reader)));
  GetText(Reader, Current.Text);
  Current.Count = Get<std::uint64_t>(Reader);
  return &Current;
}

}  // namespace taglayout
