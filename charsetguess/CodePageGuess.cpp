// SPDX-License-Identifier: MIT
#include "CodePageGuess.h"

#include <algorithm>
#include <functional>

#include "PageCosts.h"
#include "GuessDecoding.h"

namespace charsetguess {
namespace {

// Picks a code page for texts of unknown encoding by adding up what each offered page costs.
// FolderGuess sums the costs of its files by page position and tracks which pages still read
// everything as ISO-8859-1 or CP1252 would; its Page() turns both into the answer. Guess is the
// path for a single file and takes valid UTF-8 ahead of the costs. ResolveCodePage lets an
// explicit choice bypass guessing, and ApplyCodePage decodes the records with the page resolved.
std::optional<tagread::CodePage> Guess(const WeighedFile& file) {
  if (!file.HoldsHighBytes()) return std::nullopt;
  if (file.IsUtf8()) return tagread::CodePage::Find("UTF-8");
  FolderGuess guess;
  guess.Add(file);
  return guess.Page();
}

}  // namespace

FolderGuess::FolderGuess() {
  // Both start true because Add can only clear them: a page that once differs stays different for
  // the folder.
  AsLatin1.fill(true);
  AsWindowsLatin.fill(true);
}

void FolderGuess::Add(const tagread::ByteTextList& texts) { Add(WeighedFile(texts)); }

void FolderGuess::Add(const WeighedFile& file) {
  // Any stays false for such files, so a folder of plain ASCII gets no guess.
  if (!file.HoldsHighBytes()) return;
  Any = true;
  const PageCostList costs = PageCosts(file);
  std::transform(Costs.begin(), Costs.end(), costs.begin(), Costs.begin(), std::plus<>());
  const tagread::CodePage windowsLatin = *tagread::CodePage::Find("CP1252");
  const HighByteSet& highBytes = file.HighBytes();
  for (std::size_t i = 0; i < Costs.size(); ++i) {
    const tagread::CodePage page = OfferedPage(i);
    AsLatin1[i] = AsLatin1[i] && ReadAlike(highBytes, page, tagread::CodePage());
    AsWindowsLatin[i] = AsWindowsLatin[i] && ReadAlike(highBytes, page, windowsLatin);
  }
}

std::optional<tagread::CodePage> FolderGuess::Page() const {
  if (!Any) return std::nullopt;
  // The default page, or else its Windows superset, wherever it shows the texts as the
  // cheapest page does: a guess changes nothing that needs no change, and names no other
  // page for it.
  const tagread::CodePage cheapest = CheapestPage(Costs);
  if (AsLatin1[cheapest.Position()]) return tagread::CodePage();
  if (AsWindowsLatin[cheapest.Position()]) return tagread::CodePage::Find("CP1252");
  return cheapest;
}

std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts) { return Guess(WeighedFile(texts)); }

std::optional<tagread::CodePage> GuessFolderCodePage(std::span<const tagread::ByteTextList> files) {
  // UTF-8 has no shortcut here: a valid file only lowers that page's cost by the bonus in
  // PageCosts, and the other files can outweigh it.
  FolderGuess guess;
  for (const tagread::ByteTextList& texts : files) guess.Add(texts);
  return guess.Page();
}

ResolvedCodePage ResolveCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts) {
  if (!choice.Auto) return {choice.Page, false};
  const WeighedFile file(texts);
  // Gives the default page with Guessed false, so the label carries no " (guess)".
  if (!file.HoldsHighBytes()) return {};
  return {Guess(file).value_or(tagread::CodePage()), true};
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
