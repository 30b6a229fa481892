// SPDX-License-Identifier: MIT
#include "InspectJson.h"

#include "JsonLines.h"

namespace cli {
namespace {

void AppendNumberMember(std::string_view name, std::uint64_t value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(value);
}

void AppendStringMember(std::string_view name, std::string_view value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  AppendJsonString(value, out);
}

void AppendNode(const taglayout::LayoutNode& node, std::string& out, const TextSpill& spill) {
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
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    if (i > 0) out += ',';
    AppendNode(node.Children[i], out, spill);
    spill.Offer(out);
  }
  out += "]}";
}

}  // namespace

void AppendInspectJson(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::string_view codePage, const TextSpill& spill) {
  out += "{\"path\":";
  AppendJsonString(path, out);
  if (!codePage.empty()) AppendStringMember("charset", codePage, out);
  out += ",\"layout\":";
  AppendNode(layout.Root, out, spill);
  out += ",\"findings\":[";
  for (std::size_t i = 0; i < layout.Findings.size(); ++i) {
    if (i > 0) out += ',';
    const taglayout::Finding& finding = layout.Findings[i];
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
    if (finding.Count > 1) AppendNumberMember("count", finding.Count, out);
    out += '}';
    spill.Offer(out);
  }
  out += "]}\n";
}

}  // namespace cli
