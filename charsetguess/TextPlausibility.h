// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace charsetguess {

// How implausible text is as titles and names, in the language it fits best: a sum over its
// characters, about the surprise of meeting each one there (a common letter of the language
// costs little, a rare one more, a letter of another script, a stray symbol or a control
// character much more), less for pairs of letters that the language often writes, more for
// a capital inside a small-letter word and for signs that cannot stand where they are.
// The texts come apart, and a '\n' inside one parts it too. Texts of one length read in
// different ways compare by it. A short text met again, as the files of an album repeat its
// artist and album, is not weighed again: what each language made of it stays with the thread.
double Implausibility(std::span<const std::u32string> texts);

// A bound that Implausibility never falls below, at a small part of its cost: what each
// character costs at the least in any language.
double LeastImplausibility(std::u32string_view text);
double LeastImplausibility(std::span<const std::u32string> texts);

}  // namespace charsetguess
