// SPDX-License-Identifier: MIT
#include "PlayersJson.h"

#include "JsonText.h"

namespace readerviews {
namespace {

// Writes the readers' evidence for one file as a single line of JSON, appended to the caller's
// string. AppendPlayersJson walks the readers, then the findings, and hands each present field to
// AppendField. Values go through AppendJsonString, while member names are written as they are and
// so must need no escaping. AppendMember starts with a comma, so it can only follow an object's
// first member, which is why each object's first member is written by hand.
void AppendMember(std::string_view name, std::string_view value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  AppendJsonString(value, out);
}

// "0/2/1": the child indices from the root.
std::string NodePathText(const std::vector<std::size_t>& path) {
  // An empty path, which stands for the root, gives an empty string.
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += '/';
    text += std::to_string(path[i]);
  }
  return text;
}

// "sources" is written even when it is an empty array, and "derived" even when it is an empty
// string, so a consumer finds the same members in each field.
void AppendField(const FieldEvidence& field, std::string& out) {
  out += "{\"value\":";
  AppendJsonString(field.Value, out);
  out += ",\"sources\":[";
  for (std::size_t i = 0; i < field.Sources.size(); ++i) {
    const ValueSource& source = field.Sources[i];
    if (i > 0) out += ',';
    out += "{\"tag\":";
    AppendJsonString(source.Tag, out);
    AppendMember("frame", source.Frame, out);
    out += ",\"node_offset\":" + std::to_string(source.NodeOffset);
    AppendMember("node", NodePathText(source.NodePath), out);
    out += '}';
  }
  out += ']';
  AppendMember("derived", field.Derived, out);
  out += '}';
}

}  // namespace

void AppendPlayersJson(std::string_view path, const PlayersEvidence& evidence, std::string& out) {
  out += "{\"path\":";
  AppendJsonString(path, out);
  out += ",\"readers\":[";
  for (std::size_t r = 0; r < evidence.Readers.size(); ++r) {
    const ReaderColumn& column = evidence.Readers[r];
    if (r > 0) out += ',';
    out += "{\"reader\":";
    AppendJsonString(column.Reader, out);
    AppendMember("version", column.Version, out);
    AppendMember("used_by", column.UsedBy, out);
    AppendMember("status", column.Status, out);
    out += ",\"fields\":{";
    // The index cannot decide on the comma here, because absent fields are skipped: when only
    // Artist and Date are present, the comma belongs before Date alone.
    bool first = true;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      if (!column.Fields[f].Present) continue;
      if (!first) out += ',';
      first = false;
      AppendJsonString(FieldName(static_cast<Field>(f)), out);
      out += ':';
      AppendField(column.Fields[f], out);
    }
    out += "}}";
  }
  out += "],\"findings\":[";
  for (std::size_t i = 0; i < evidence.Findings.size(); ++i) {
    const ReadersFinding& finding = evidence.Findings[i];
    if (i > 0) out += ',';
    out += "{\"kind\":";
    AppendJsonString(kReadersDisagree, out);
    AppendMember("severity", "warning", out);
    AppendMember("field", FieldName(finding.About), out);
    out += ",\"node_offset\":" + std::to_string(finding.NodeOffset);
    AppendMember("node", NodePathText(finding.NodePath), out);
    AppendMember("text", finding.Text, out);
    out += '}';
  }
  // The newline ends the record, so that objects for several files can follow one another in out.
  out += "]}\n";
}

}  // namespace readerviews
