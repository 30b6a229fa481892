// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "ByteTexts.h"
#include "CodePage.h"
#include "CodePageChoice.h"

namespace charsetguess {

// The page that shows a file's byte-for-byte texts, and whether a guess chose it.
struct ResolvedCodePage {
  tagread::CodePage Page;
  bool Guessed = false;

  bool operator==(const ResolvedCodePage&) const = default;
};

// The offered page that uchardet names for the texts, read one after another; nothing when
// they hold no byte above 0x7F or when uchardet names no offered page.
std::optional<tagread::CodePage> GuessCodePage(const tagread::ByteTextList& texts);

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
