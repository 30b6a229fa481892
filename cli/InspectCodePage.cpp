// SPDX-License-Identifier: MIT
#include "InspectCodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "ByteTexts.h"
#include "ListWalk.h"
#include "ShownByteText.h"
#include "TagReader.h"

namespace cli {
namespace {

// Picks the code page for an inspected file from bytes already in memory. A fixed choice is
// resolved without reading them; under Auto, ListedByteTexts gathers the ID3v1 fields, then the
// text frames of encoding 0, and the guess rests on those. One record counter runs through both
// parts, so each text is added under its record's index.
constexpr std::size_t kID3v1Size = 128;

bool IsTextFrame(std::string_view id) { return id[0] == 'T' || id[0] == 'C' || id[0] == 'S' || id[0] == 'U'; }

// After the encoding byte: USLT, SYLT and COMM hold a language code first.
std::size_t TextSkip(std::string_view id) { return id == "USLT" || id == "SYLT" || id == "COMM" ? 4 : 1; }

}  // namespace

void ListedByteTexts(std::span<const std::uint8_t> file, ReusedByteTexts& texts) {
  texts.Clear();
  if (file.size() < tagread::kMinFileSize) return;
  std::size_t records = 0;
  const auto v1 = file.last(kID3v1Size);
  if (std::memcmp(v1.data(), "TAG", 3) == 0) {
    // Title, artist, album, year and comment, where they start and how wide they are.
    constexpr std::pair<std::size_t, std::size_t> kFields[] = {{3, 30}, {33, 30}, {63, 30}, {93, 4}, {97, 30}};
    for (const auto& [at, width] : kFields) {
      if (v1[at] == 0) continue;
      const auto field = v1.subspan(at, width);
      const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
      texts.Add(records++).assign(field.begin(), end);
    }
    // These records hold no byte text but still shift the frames' indexes: bytes 125 to 127 of 0,
    // 5, 17 add two, while 0, 0, 0 add none.
    records += (v1[125] == 0 && v1[126] != 0) + (v1[127] != 0);
  }
  taglayout::WalkListFrames(file, [&](const taglayout::ListFrame& frame) {
    // Counted before the returns below, so a frame passed over still takes up its index.
    const std::size_t record = records++;
    const std::size_t length = std::min(frame.Body.size(), tagread::kMaxWindowLength);
    if (!IsTextFrame(frame.ID) || length == 0 || frame.Body[0] != 0) return;
    const std::size_t skip = TextSkip(frame.ID);
    if (skip >= length) return;
    ShownByteText(frame.Body.subspan(skip, length - skip), texts.Add(record));
  });
}

charsetguess::ResolvedCodePage InspectCodePage::For(std::span<const std::uint8_t> bytes) {
  if (!Choice.Auto) return charsetguess::ResolveCodePage(Choice, {});
  ListedByteTexts(bytes, Texts);
  return charsetguess::ResolveCodePage(Choice, Texts.Texts());
}

}  // namespace cli
