// SPDX-License-Identifier: MIT
#include "CodePageGuess.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

namespace charsetguess {
namespace {

// uchardet walks each byte through about a hundred probers, some 200 ns a byte: the first
// 48 bytes of the texts (a title and the start of the next text, two dozen double-byte
// characters) settle its answer, and a long lyrics frame would otherwise cost many times
// the whole read.
constexpr std::size_t kGuessBytes = 48;

// uchardet's names for offered pages that it does not call by the offered name. Shift_JIS and
// EUC-KR are read as their Windows supersets.
struct Alias {
  std::string_view Detected, Offered;
};

constexpr Alias kAliases[] = {
    {"SHIFT_JIS", "CP932"},     {"EUC-KR", "CP949"},        {"UHC", "CP949"},
    {"WINDOWS-1250", "CP1250"}, {"WINDOWS-1251", "CP1251"}, {"WINDOWS-1252", "CP1252"},
    {"WINDOWS-1253", "CP1253"}, {"WINDOWS-1254", "CP1254"}, {"WINDOWS-1255", "CP1255"},
    {"WINDOWS-1256", "CP1256"}, {"WINDOWS-1257", "CP1257"}, {"WINDOWS-874", "CP874"},
};

std::optional<tagread::CodePage> OfferedPage(std::string_view detected) {
  for (const Alias& alias : kAliases)
    if (alias.Detected == detected) return tagread::CodePage::Find(alias.Offered);
  return tagread::CodePage::Find(detected);
}

bool HoldsHighBytes(const tagread::ByteText& text) {
  return std::any_of(text.Bytes.begin(), text.Bytes.end(), [](std::uint8_t b) { return b >= 0x80; });
}

bool HoldsHighBytes(const tagread::ByteTextList& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const tagread::ByteText& text) { return HoldsHighBytes(text); });
}

// A new detector makes its hundred probers at the first byte above 0x7F, a fifth of what a
// guess costs, so each thread makes one and resets it for the next file.
class Detector {
 public:
  Detector() : Handle(uchardet_new()) {}
  Detector(const Detector&) = delete;
  Detector& operator=(const Detector&) = delete;
  ~Detector() {
    if (Handle) uchardet_delete(Handle);
  }

  // The detector, reset for a new text; raises std::bad_alloc when it could not be made.
  uchardet_t Fresh() {
    if (!Handle) throw std::bad_alloc();
    uchardet_reset(Handle);
    return Handle;
  }

 private:
  uchardet_t Handle;
};

thread_local Detector detector;

}  // namespace

std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts) {
  if (!HoldsHighBytes(texts)) return std::nullopt;
  // One call for all texts: each call walks every prober uchardet holds. A line break
  // between texts, so that the end of one and the start of the next never read as one
  // character.
  std::string joined;
  for (const tagread::ByteText& text : texts) {
    // Texts of ASCII alone read the same in every page.
    if (!HoldsHighBytes(text)) continue;
    joined.append(text.Bytes.begin(), text.Bytes.end());
    joined += '\n';
    if (joined.size() >= kGuessBytes) break;
  }
  joined.resize(std::min(joined.size(), kGuessBytes));
  const uchardet_t fresh = detector.Fresh();
  if (uchardet_handle_data(fresh, joined.data(), joined.size()) != 0) throw std::bad_alloc();
  uchardet_data_end(fresh);
  return OfferedPage(uchardet_get_charset(fresh));
}

ResolvedCodePage ResolveCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts) {
  if (!choice.Auto) return {choice.Page, false};
  if (!HoldsHighBytes(texts)) return {};
  return {GuessCodePage(texts).value_or(tagread::CodePage()), true};
}

ResolvedCodePage ApplyCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts,
                               tagread::RecordList& records) {
  const ResolvedCodePage resolved = ResolveCodePage(choice, texts);
  tagread::DecodeByteTexts(texts, resolved.Page, records);
  return resolved;
}

std::string CodePageLabel(ResolvedCodePage resolved) {
  std::string label(resolved.Page.Name());
  if (resolved.Guessed) label += " (guess)";
  return label;
}

}  // namespace charsetguess
