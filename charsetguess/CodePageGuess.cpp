#include "CodePageGuess.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace charsetguess {
namespace {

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

bool HoldsHighBytes(const tagread::ByteTextList& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const tagread::ByteText& text) {
    return std::any_of(text.Bytes.begin(), text.Bytes.end(), [](std::uint8_t b) { return b >= 0x80; });
  });
}

struct DetectorDelete {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

}  // namespace

std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts) {
  if (!HoldsHighBytes(texts)) return std::nullopt;
  const std::unique_ptr<uchardet, DetectorDelete> detector(uchardet_new());
  if (!detector) throw std::bad_alloc();
  for (const tagread::ByteText& text : texts) {
    // A line break between texts, so that the end of one and the start of the next never
    // read as one character.
    if (uchardet_handle_data(detector.get(), reinterpret_cast<const char*>(text.Bytes.data()), text.Bytes.size()) != 0 ||
        uchardet_handle_data(detector.get(), "\n", 1) != 0)
      throw std::bad_alloc();
  }
  uchardet_data_end(detector.get());
  return OfferedPage(uchardet_get_charset(detector.get()));
}

ResolvedCodePage ResolveCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts) {
  if (!choice.Auto) return {choice.Page, false};
  if (!HoldsHighBytes(texts)) return {};
  return {GuessCodePage(texts).value_or(tagread::CodePage()), true};
}

std::string CodePageLabel(ResolvedCodePage resolved) {
  std::string label(resolved.Page.Name());
  if (resolved.Guessed) label += " (guess)";
  return label;
}

}  // namespace charsetguess
