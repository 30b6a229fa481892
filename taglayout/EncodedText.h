// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "CodePage.h"

namespace taglayout {

// "0 ISO-8859-1", "1 UTF-16", "2 UTF-16BE", "3 UTF-8"; "N unknown" for any other byte.
std::string EncodingLabel(std::uint8_t encoding);

// Where the text that starts at from ends: TextEnd before the terminator, End after it.
// Without a terminator both are bytes.size() and Terminated is false.
struct TextExtent {
  std::size_t TextEnd = 0;
  std::size_t End = 0;
  bool Terminated = false;
};
TextExtent FindTerminator(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding);

// The text in UTF-8: encoding 0 in page (by default ISO-8859-1, byte for byte), an unknown
// encoding byte for byte as Latin-1, UTF-16 with its mark honoured, UTF-8 with invalid bytes
// as U+FFFD.
std::string DecodeText(std::span<const std::uint8_t> bytes, std::uint8_t encoding,
                       tagread::CodePage page = tagread::CodePage());

// Why a text decoded with page shows U+FFFD: bytes that the page cannot decode. Empty when
// it shows none, and always for ISO-8859-1, which decodes every byte.
std::string UndecodableFault(std::string_view text, tagread::CodePage page);

// Why the bytes are not valid text in their encoding; empty when they are.
std::string TextFault(std::span<const std::uint8_t> bytes, std::uint8_t encoding);

// Whether a text field of these bytes is read without a finding: valid in its encoding
// (encoding 0 in ISO-8859-1, or ASCII, which every page keeps), and in UTF-16BE without a
// byte-order mark. False may also be said of some text that is read without one.
bool IsPlainText(std::span<const std::uint8_t> bytes, std::uint8_t encoding, tagread::CodePage page);

// Which values a run takes: those of plain text (see IsPlainText), or any, for fields whose
// text nothing checks.
enum class TextCheck { Plain, Any };

// A run of values, each ended by a terminator, none of them the last of the bytes and each as
// its check asks: how many, where the run ends and whether any holds text.
struct PlainValues {
  std::uint64_t Count = 0;
  std::size_t End = 0;
  bool AnyText = false;
};

// The values from from on, at most most of them; the run stops before the first value that
// check does not take.
PlainValues CountPlainValues(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t encoding,
                             tagread::CodePage page, std::uint64_t most, TextCheck check = TextCheck::Plain);

}  // namespace taglayout
