// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TagRecord.h"

namespace tagread {

// One entry of a file dialog's filter: the label the user sees and its pattern.
struct FileFilter {
  std::string Label;
  std::string Pattern;
};

struct SaveDialogChoice {
  std::string DefaultExtension;  // "*": none
  std::vector<FileFilter> Filters;
};

// A frame row can be exported; an ID3v1 row cannot.
bool CanOutput(const TagRecord& record);

// The save dialog for a record: the picture filter for APIC, otherwise all files.
SaveDialogChoice OutputFileChoice(const TagRecord& record);

// Leading bytes left out: 1 for a text frame, for a binary frame saved as "jpg" the APIC
// leading fields (or 14), else 0.
std::size_t OutputSkip(const TagRecord& record, std::string_view extension);

// The body bytes to write for the chosen extension, always inside Data.
std::span<const std::uint8_t> OutputBytes(const TagRecord& record, std::string_view extension);

// The text after the last dot of the path's file name; empty without one.
std::string_view FileExtension(std::string_view path);

}  // namespace tagread
