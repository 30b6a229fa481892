#include "JsonLines.h"

#include "TextConvert.h"

namespace cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendUnicodeEscape(unsigned code, std::string& out) {
  out += "\\u00";
  out += kHexDigits[code >> 4];
  out += kHexDigits[code & 0x0F];
}

// A byte that may start something to escape; 0xC2 leads the C1 characters.
bool MayNeedEscape(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c == 0x7F || c == 0xC2; }

// C0, DEL and C1 are escaped too: a terminal that shows the JSON acts on them raw. Plain
// runs are copied whole.
void AppendEscaped(std::string_view valid, std::string& out) {
  for (std::size_t i = 0; i < valid.size(); ++i) {
    std::size_t runEnd = i;
    while (runEnd < valid.size() && !MayNeedEscape(static_cast<unsigned char>(valid[runEnd]))) ++runEnd;
    out.append(valid.data() + i, runEnd - i);
    i = runEnd;
    if (i == valid.size()) break;
    const auto c = static_cast<unsigned char>(valid[i]);
    switch (c) {
      case '"':  out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendUnicodeEscape(c, out);
        } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
          AppendUnicodeEscape(static_cast<unsigned char>(valid[++i]), out);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void AppendMember(std::string_view name, std::string_view value, std::string& out) {
  out += '"';
  out += name;
  out += "\":";
  AppendJsonString(value, out);
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  if (IsAscii(text)) {
    AppendEscaped(text, out);
  } else {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    AppendEscaped(tagread::DecodeUtf8(bytes), out);
  }
  out += '"';
}

void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kBase64Digits[group >> 18];
    out += kBase64Digits[(group >> 12) & 0x3F];
    out += kBase64Digits[(group >> 6) & 0x3F];
    out += kBase64Digits[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  out += kBase64Digits[group >> 18];
  out += kBase64Digits[(group >> 12) & 0x3F];
  out += rest == 2 ? kBase64Digits[(group >> 6) & 0x3F] : '=';
  out += '=';
}

void AppendJsonLine(std::string_view path, int status, const tagread::RecordList& records, bool withData,
                    std::string& out) {
  out += "{\"path\":";
  AppendJsonString(path, out);
  out += ",\"status\":";
  out += std::to_string(status);
  out += ",\"records\":[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    if (i > 0) out += ',';
    out += '{';
    AppendMember("TagName", record.TagName, out);
    out += ',';
    AppendMember("TagID", record.TagID, out);
    out += ',';
    AppendMember("Size", record.Size, out);
    out += ',';
    AppendMember("Encoding", record.Encoding, out);
    out += ',';
    AppendMember("Attribute", record.Attribute, out);
    if (withData) {
      out += ",\"Data\":\"";
      AppendBase64(record.Data, out);
      out += '"';
    }
    out += '}';
  }
  out += "]}\n";
}

}  // namespace cli
