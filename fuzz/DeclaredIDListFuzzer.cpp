// SPDX-License-Identifier: MIT
// The declared-list load and lookup on any list text, against the plain line scan that the
// lookup index must answer exactly like.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "MemFile.h"
#include "TagReader.h"
#include "TextConvert.h"

namespace {

using fuzz::Require;

// Each lookup scans the whole text, so a sample of the lines keeps the run fast.
constexpr std::size_t kMaxLineIDs = 16;

// What the list file's text mode delivers: CR LF as LF, CTRL+Z or 0xFF ends, 7999 at most.
std::string TextMode(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && text.size() < 7999; ++i) {
    if (data[i] == 0x1A || data[i] == 0xFF) break;
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
      text.push_back('\n');
      ++i;
      continue;
    }
    text.push_back(static_cast<char>(data[i]));
  }
  return text;
}

// Line by line from the start; the first line that begins with the ID wins, a NUL ends all.
std::string ScanName(std::string_view text, std::string_view id) {
  text = text.substr(0, text.find('\0'));
  std::size_t line = 0;
  for (;;) {
    if (line >= text.size()) return "(Unknown ID)";
    if (text.substr(line, 4) == id) {
      std::string_view raw;
      if (line + 5 <= text.size() && text[line + 4] != '\n') {
        raw = text.substr(line + 5);
        raw = raw.substr(0, raw.find('\n'));
      }
      const std::string name = tagread::DecodeUtf8({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
      return std::string(tagread::CutUtf8(name, 255));
    }
    const std::size_t end = text.find('\n', line);
    if (end == std::string_view::npos) return "(Unknown ID)";
    line = end + 1;
  }
}

bool UsableID(std::string_view id) {
  return id.size() == 4 && id.find('\n') == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

// The first four characters of lines spread over the text, their near misses, and a few fixed IDs.
std::vector<std::string> IDsToLookUp(std::string_view text) {
  std::vector<std::string> lineIDs;
  for (std::size_t line = 0; line < text.size();) {
    const std::string_view id = text.substr(line, 4);
    if (UsableID(id)) lineIDs.emplace_back(id);
    const std::size_t end = text.find('\n', line);
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  std::vector<std::string> ids = {"TIT2", "COMM", "APIC", "AENC", "ZZZZ", "0000", "\r\r\r\r"};
  const std::size_t step = std::max<std::size_t>(1, lineIDs.size() / kMaxLineIDs);
  for (std::size_t i = 0; i < lineIDs.size(); i += step) {
    std::string id = lineIDs[i];
    ids.push_back(id);
    id[3] = static_cast<char>(id[3] == '\x7F' ? '0' : id[3] + 1);
    if (UsableID(id)) ids.push_back(id);
    id = lineIDs[i];
    id[0] = static_cast<char>(id[0] ^ 0x20);  // the other letter case
    if (UsableID(id)) ids.push_back(id);
  }
  if (!lineIDs.empty()) ids.push_back(lineIDs.back());
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemFile list;
  list.Fill(data, size);
  tagread::DeclaredIDList names(list.Path());
  Require(names.Load(), "any list text loads");

  const std::string text = TextMode(data, size);
  Require(names.Text() == text, "the text as text mode delivers it");

  for (const std::string& id : IDsToLookUp(text)) {
    std::string target = "[v2.3]";
    target += names.Name(id);
    const std::string expected = ScanName(text, id);
    Require(target == "[v2.3]" + expected, "lookup answers as the line scan");
    Require(fuzz::IsValidUtf8(target), "declared name is UTF-8");
    Require(expected.size() <= 255, "declared name at most 255 bytes");
  }
  return 0;
}
