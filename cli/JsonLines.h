// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "TagRecord.h"
#include "TextSpill.h"

namespace cli {

// Appends text as a quoted JSON string. Invalid UTF-8 (only a path can hold it) becomes
// U+FFFD, so the output is always valid UTF-8; '"', '\\', newline and tab get their short
// escapes, the other C0 controls, DEL and the C1 controls \u00XX, as a terminal that shows
// the JSON would act on them raw; every other character stays as it is.
void AppendJsonString(std::string_view text, std::string& out);

// The most bytes PutJsonEscaped writes for text of this length: every byte escaped, and room
// for one whole table entry.
constexpr std::size_t JsonEscapedRoom(std::size_t length) { return 6 * length + 8; }

// Writes valid, well-formed UTF-8 that needs no check, escaped as AppendJsonString escapes
// it, at p (JsonEscapedRoom(valid.size()) bytes of room) and returns the end.
char* PutJsonEscaped(std::string_view valid, char* p);

// Appends the standard base64 form of the bytes, with '=' padding.
void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out);

// "path": the path as a JSON string and, where it is not UTF-8, "path_bytes": its bytes in
// base64, so that a script can open the file again.
void AppendPathMembers(std::string_view path, std::string& out);

// Appends one line: {"path":...,"status":...,"records":[{"TagName",...,"Attribute"}...]}.
// A path that is not valid UTF-8 also comes whole as "path_bytes" (base64) after "path".
// withData adds each record's body as "Data" in base64; a codePage that is not empty comes
// as "charset" after "status". spill may take the line away in pieces as it grows. The
// records' texts and codePage must be valid UTF-8, as the reader and the code pages make
// them: they are escaped without a check.
void AppendJsonLine(std::string_view path, int status, const tagread::RecordList& records, bool withData,
                    std::string& out, std::string_view codePage = {}, const TextSpill& spill = {});

}  // namespace cli
