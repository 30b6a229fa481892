#include <algorithm>
#include <array>

#include "ExePath.h"

#include "TagReader.h"
#include "TextConvert.h"

namespace tagread {
namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;

std::uint32_t IDKey(const char* four) {
  return (std::uint32_t{static_cast<std::uint8_t>(four[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(four[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(four[2])} << 8) | static_cast<std::uint8_t>(four[3]);
}

}  // namespace

std::string DefaultDeclaredIDListPath() {
  const std::string folder = ExecutableDirectory();
  return folder.empty() ? std::string() : folder + kDeclaredIDListName;
}

int TagReader::LoadDeclaredIDList() {
  const std::unique_ptr<InputFile> file = OpenInputFile(ListPath);
  if (!file) return -1;

  // Text mode as the list was always read: CR LF arrives as LF, CTRL+Z and a byte 0xFF end
  // the text, and at most 7999 characters are kept.
  std::string text;
  text.reserve(kMaxDeclaredIDText);
  std::array<std::uint8_t, 4096> chunk{};
  bool pendingCR = false;
  bool ended = false;
  while (!ended && text.size() < kMaxDeclaredIDText) {
    const std::size_t n = file->Read(chunk);
    if (n == 0) break;
    for (std::size_t i = 0; i < n && text.size() < kMaxDeclaredIDText; ++i) {
      const std::uint8_t b = chunk[i];
      if (pendingCR) {
        pendingCR = false;
        if (b == '\n') {
          text.push_back('\n');
          continue;
        }
        text.push_back('\r');
        if (text.size() == kMaxDeclaredIDText) break;
      }
      if (b == kCtrlZ || b == 0xFF) {
        ended = true;
        break;
      }
      if (b == '\r')
        pendingCR = true;
      else
        text.push_back(static_cast<char>(b));
    }
  }
  if (pendingCR && text.size() < kMaxDeclaredIDText) text.push_back('\r');

  Text = std::move(text);
  IndexDeclaredIDText();
  return 0;
}

// Walks the line starts exactly as a lookup scan does and keeps the first name of each ID.
// A line takes part only when its first four characters hold neither LF nor NUL, since a
// frame ID never contains them; a lookup stops at the first NUL.
void TagReader::IndexDeclaredIDText() {
  NameByID.clear();
  const std::string_view text(Text.data(), Text.find('\0') == std::string::npos ? Text.size() : Text.find('\0'));
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    if (lineEnd - lineStart >= 4) {
      const std::uint32_t key = IDKey(text.data() + lineStart);
      if (!NameByID.contains(key)) {
        const std::size_t nameStart = lineStart + 5;
        const std::string_view raw = nameStart < lineEnd ? text.substr(nameStart, lineEnd - nameStart) : std::string_view();
        const std::string name = DecodeUtf8({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
        NameByID.emplace(key, std::string(CutUtf8(name, kMaxDeclaredName)));
      }
    }
    lineStart = lineEnd + 1;
  }
}

void TagReader::AppendDeclaredName(std::string_view id, std::string& target) const {
  if (id.size() >= 4) {
    const auto found = NameByID.find(IDKey(id.data()));
    if (found != NameByID.end()) {
      target += found->second;
      return;
    }
  }
  target += "(Unknown ID)";
}

}  // namespace tagread
