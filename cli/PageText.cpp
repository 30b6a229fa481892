// SPDX-License-Identifier: MIT
#include "PageText.h"

#include "JsonLines.h"
#include "ShownByteText.h"
#include "TerminalText.h"

namespace cli {

// In ISO-8859-1, and when ASCII reads the same in every page, the text is escaped from its
// bytes, as every other text.
std::size_t PageText::Room(std::span<const std::uint8_t> bytes) {
  FromBytes = Page.IsLatin1() || ShownAlikeInEveryPage(bytes);
  if (FromBytes) return EscapedValueRoom(bytes.size());
  tagread::DecodeCodePage(ShownByteTextView(bytes, Scratch), Page, Shown);
  return EscapedAs == Escaping::Json ? JsonEscapedRoom(Shown.size()) : EscapedValidRoom(Shown.size());
}

char* PageText::Put(std::span<const std::uint8_t> bytes, char* p) const {
  if (FromBytes) return PutEscapedValue(tagread::ValueForm::Latin1, bytes, EscapedAs, p);
  return EscapedAs == Escaping::Json ? PutJsonEscaped(Shown, p) : PutEscapedValidControls(Shown, p);
}

void PageText::Release() {
  Scratch = {};
  Shown = {};
}

}  // namespace cli
