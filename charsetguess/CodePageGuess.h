// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "ByteTexts.h"
#include "CodePage.h"
#include "CodePageChoice.h"
#include "PageCosts.h"

namespace charsetguess {

// The page that shows a file's byte-for-byte texts, and whether a guess chose it.
struct ResolvedCodePage {
  tagread::CodePage Page;
  bool Guessed = false;

  bool operator==(const ResolvedCodePage&) const = default;
};

// The offered page that the texts of one file were most likely written in; nothing when
// they hold no byte above 0x7F. Texts valid as UTF-8 are UTF-8; otherwise each offered page
// is weighed by how plausible the texts it decodes are as titles and names, uchardet's
// answer one vote among them.
std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts);

// One page for the files of a folder, an album tagged on one system: the page likeliest
// over all their texts, which tells where each file's few characters alone would not;
// nothing when no text of theirs holds a byte above 0x7F.
std::optional<tagread::CodePage> GuessFolderCodePage(std::span<const tagread::ByteTextList> files);

// The same guess made as the files come, one at a time, keeping none of their texts.
class FolderGuess {
 public:
  FolderGuess();

  void Add(const tagread::ByteTextList& texts);
  void Add(const WeighedFile& file);

  // The guess over the files added so far.
  std::optional<tagread::CodePage> Page() const;

 private:
  PageCostList Costs{};
  bool Any = false;
  // For each page, whether it shows every text so far as ISO-8859-1 does, and as CP1252 does.
  std::array<bool, tagread::kCodePageNames.size()> AsLatin1, AsWindowsLatin;
};

// The chosen page, or under Auto the guess, ISO-8859-1 when there is none. Texts of ASCII
// alone read the same in every page, so they are not guessed at.
ResolvedCodePage ResolveCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts);

// Resolves choice over texts and shows each text's record in that page, ISO-8859-1
// included, so that a list read once can be shown again in another choice; returns the page.
ResolvedCodePage ApplyCodePage(tagread::CodePageChoice choice, const tagread::ByteTextList& texts,
                               tagread::RecordList& records);

// The page's name, with " (guess)" after it when a guess chose it.
std::string CodePageLabel(ResolvedCodePage resolved);

}  // namespace charsetguess
