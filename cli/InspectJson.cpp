// SPDX-License-Identifier: MIT
#include "InspectJson.h"

#include <utility>

#include "JsonLines.h"

namespace cli {
namespace {

// Writes an inspected layout as one line of JSON, appended piece by piece as nodes and findings
// arrive. Open writes a node's members and leaves its children array open, Close ends that array
// and the node, and closing the root opens the findings array that Found fills. Finish must come
// last, after the root is closed, or the brackets do not match.
void AppendNumberMember(std::string_view name, std::uint64_t value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(value);
}

// The leading comma needs a member already in the object, which is why "kind" and "path" are
// written by hand.
void AppendStringMember(std::string_view name, std::string_view value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  AppendJsonString(value, out);
}

// A node's members up to the opening of its children.
void AppendNodeOpening(const taglayout::LayoutNode& node, std::string& out) {
  out += "{\"kind\":";
  AppendJsonString(taglayout::KindName(node.Kind), out);
  AppendStringMember("label", node.Label, out);
  AppendNumberMember("offset", node.Offset, out);
  AppendNumberMember("length", node.Length, out);
  AppendStringMember("value", node.Value, out);
  if (node.Kind == taglayout::NodeKind::More) AppendNumberMember("count", node.FoldedCount, out);
  if (node.Frame) {
    AppendStringMember("id", node.Frame->ID, out);
    AppendStringMember("name", node.Frame->DeclaredName, out);
    AppendNumberMember("size", node.Frame->DeclaredSize, out);
    out += ",\"flags\":[";
    for (std::size_t i = 0; i < node.Frame->Flags.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(node.Frame->Flags[i], out);
    }
    out += ']';
  }
  if (node.Picture) {
    out += ",\"picture\":{\"format\":";
    AppendJsonString(node.Picture->Format, out);
    AppendNumberMember("width", node.Picture->Width, out);
    AppendNumberMember("height", node.Picture->Height, out);
    out += node.Picture->Decoded ? ",\"decoded\":true}" : ",\"decoded\":false}";
  }
  out += ",\"children\":[";
}

void AppendFinding(const taglayout::Finding& finding, std::string& out) {
  out += "{\"kind\":";
  AppendJsonString(finding.Kind, out);
  AppendStringMember("severity", taglayout::SeverityName(finding.Level), out);
  out += ",\"node_offset\":";
  out += std::to_string(finding.NodeOffset);
  out += ",\"node\":[";
  for (std::size_t k = 0; k < finding.NodePath.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(finding.NodePath[k]);
  }
  out += ']';
  AppendStringMember("text", finding.Text, out);
  // A missing count therefore stands for a single occurrence.
  if (finding.Count > 1) AppendNumberMember("count", finding.Count, out);
  out += '}';
}

}  // namespace

void AppendInspectJson(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::string_view codePage, const TextSpill& spill) {
  InspectJsonWriter writer(path, out, codePage, spill);
  taglayout::SendLayout(layout, writer);
  writer.Finish();
}

InspectJsonWriter::InspectJsonWriter(std::string_view path, std::string& out, std::string_view codePage, TextSpill spill)
    : Out(out), Spill(std::move(spill)) {
  Out += "{\"path\":";
  AppendJsonString(path, Out);
  if (!codePage.empty()) AppendStringMember("charset", codePage, Out);
  Out += ",\"layout\":";
}

void InspectJsonWriter::Open(const taglayout::LayoutNode& node, std::size_t depth) {
  // Depth d uses two slots, its own and the one for its children, so a node at depth 2 needs four.
  if (Written.size() < depth + 2) Written.resize(depth + 2);
  // The second child of the root finds Written[1] set and puts a comma before itself; the first
  // finds it cleared.
  if (Written[depth]) Out += ',';
  Written[depth] = true;
  // Without this reset, the first child would get a comma left over from the children of an
  // earlier sibling.
  Written[depth + 1] = false;
  AppendNodeOpening(node, Out);
}

void InspectJsonWriter::Close(std::size_t depth) {
  Out += "]}";
  if (depth > 0) {
    // Commas depend on Written and AnyFinding, not on what Out ends with, so the text so far can
    // be taken away here.
    Spill.Offer(Out);
    return;
  }
  Out += ",\"findings\":[";
}

void InspectJsonWriter::Found(const taglayout::Finding& finding) {
  if (AnyFinding) Out += ',';
  AnyFinding = true;
  AppendFinding(finding, Out);
  Spill.Offer(Out);
}

void InspectJsonWriter::Finish() { Out += "]}\n"; }

}  // namespace cli
