// SPDX-License-Identifier: MIT
#include "IniText.h"

#include <cstddef>
#include <vector>

#include "AsciiCase.h"

namespace viewer {
namespace {

// One line of the text: where its content lies and where its line ending ends.
struct Line {
  std::size_t Begin;
  std::size_t End;     // content end, before "\r\n" or "\n"
  std::size_t Next;    // start of the following line
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::vector<Line> SplitLines(const std::string& text, std::size_t start) {
  std::vector<Line> lines;
  std::size_t begin = start;
  while (begin < text.size()) {
    const std::size_t newline = text.find('\n', begin);
    const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
    std::size_t end = newline == std::string::npos ? text.size() : newline;
    if (end > begin && text[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines and lines without '=' have none.
std::optional<std::string_view> KeyName(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// Where a section's lines are: its header, its last non-blank line and the key's line.
struct SectionSpan {
  std::optional<std::size_t> Header;
  std::size_t LastFilled = 0;
  std::optional<std::size_t> KeyLine;
};

SectionSpan Locate(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                   std::string_view key) {
  SectionSpan span;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line(text.data() + lines[i].Begin, lines[i].End - lines[i].Begin);
    if (const auto name = SectionName(line)) {
      if (span.Header) break;  // the first matching section ends at the next header
      if (tagread::EqualsIgnoringAsciiCase(*name, section)) span.Header = span.LastFilled = i;
      continue;
    }
    if (!span.Header) continue;
    if (!Trim(line).empty()) span.LastFilled = i;
    if (!span.KeyLine) {
      if (const auto name = KeyName(line); name && tagread::EqualsIgnoringAsciiCase(*name, key)) span.KeyLine = i;
    }
  }
  return span;
}

}  // namespace

IniText::IniText(std::string text)
    : Content(std::move(text)), TextStart(Content.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0) {}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
  const std::vector<Line> lines = SplitLines(Content, TextStart);
  const SectionSpan span = Locate(Content, lines, section, key);
  if (!span.KeyLine) return std::nullopt;
  const Line& line = lines[*span.KeyLine];
  return std::string(ValueOf(std::string_view(Content.data() + line.Begin, line.End - line.Begin)));
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<Line> lines = SplitLines(Content, TextStart);
  // New lines follow the text's own line ending.
  const bool crlf = !lines.empty() && lines[0].Next - lines[0].End == 2;
  const std::string eol = crlf ? "\r\n" : "\n";
  const std::string keyLine = std::string(key) + "=" + std::string(value);
  const SectionSpan span = Locate(Content, lines, section, key);

  if (span.KeyLine) {
    const Line& line = lines[*span.KeyLine];
    Content.replace(line.Begin, line.End - line.Begin, keyLine);
    return;
  }
  if (span.Header) {
    const Line& after = lines[span.LastFilled];
    // The text's last line may lack its LF, even when it ends in a lone CR.
    if (Content[after.Next - 1] != '\n') {
      Content.append(eol + keyLine + eol);
    } else {
      Content.insert(after.Next, keyLine + eol);
    }
    return;
  }
  if (Content.size() > TextStart && Content.back() != '\n') Content += eol;
  Content.append("[").append(section).append("]").append(eol).append(keyLine).append(eol);
}

}  // namespace viewer
