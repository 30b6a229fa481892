// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "CodePageChoice.h"
#include "SettingsFile.h"

namespace viewer {

inline constexpr std::string_view kTextSection = "Text";
inline constexpr std::string_view kCodePageKey = "CodePage";

// The choice kept under [Text] CodePage, an offered page by its name or a usual alias;
// ISO-8859-1 when the key is missing or names no offered page and not "Auto".
tagread::CodePageChoice StoredCodePageChoice(const SettingsFile& settings);

// Keeps the choice by its name; every other line of the file stays as it is.
void SaveCodePageChoice(SettingsFile& settings, tagread::CodePageChoice choice);

}  // namespace viewer
