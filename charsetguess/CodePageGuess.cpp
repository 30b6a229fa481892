// SPDX-License-Identifier: MIT
#include "CodePageGuess.h"

#include <algorithm>
#include <functional>

#include "PageCosts.h"
#include "TextConvert.h"

namespace charsetguess {
namespace {

bool HoldsHighBytes(const tagread::ByteTextList& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const tagread::ByteText& text) {
    return std::any_of(text.Bytes.begin(), text.Bytes.end(), [](std::uint8_t b) { return b >= 0x80; });
  });
}

bool ShowsAlike(std::span<const tagread::ByteTextList> files, tagread::CodePage page, tagread::CodePage other) {
  for (const tagread::ByteTextList& texts : files)
    for (const tagread::ByteText& text : texts)
      if (tagread::DecodeCodePage(text.Bytes, page) != tagread::DecodeCodePage(text.Bytes, other)) return false;
  return true;
}

// The default page, or else its Windows superset, wherever it shows the texts as the chosen
// page does: a guess changes nothing that needs no change, and names no other page for it.
tagread::CodePage LeastChange(std::span<const tagread::ByteTextList> files, tagread::CodePage page) {
  for (const tagread::CodePage western : {tagread::CodePage(), *tagread::CodePage::Find("CP1252")})
    if (page == western || ShowsAlike(files, page, western)) return western;
  return page;
}

}  // namespace

std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts) {
  if (!HoldsHighBytes(texts)) return std::nullopt;
  if (IsUtf8Text(texts)) return tagread::CodePage::Find("UTF-8");
  return LeastChange(std::span(&texts, 1), CheapestPage(PageCosts(texts)));
}

std::optional<tagread::CodePage> GuessFolderCodePage(std::span<const tagread::ByteTextList> files) {
  PageCostList total{};
  bool any = false;
  for (const tagread::ByteTextList& texts : files) {
    if (!HoldsHighBytes(texts)) continue;
    any = true;
    const PageCostList costs = PageCosts(texts);
    std::transform(total.begin(), total.end(), costs.begin(), total.begin(), std::plus<>());
  }
  if (!any) return std::nullopt;
  return LeastChange(files, CheapestPage(total));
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
