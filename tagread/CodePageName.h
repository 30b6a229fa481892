// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "CodePage.h"

namespace tagread {

// The offered page that a name as users write it stands for: an offered name or one of the
// usual aliases (Shift_JIS, SJIS, latin1, ISO_8859-1, windows-1252, cp1258, utf8, GBK...),
// in any case, with '-', '_' and ' ' taken as the same; nothing for any other name.
std::optional<CodePage> FindCodePageByName(std::string_view name);

// The offered pages whose names, or aliases, are nearest to a name that stands for none, at
// most count of them, nearest first: what a refusal suggests instead.
std::vector<CodePage> ClosestCodePages(std::string_view name, std::size_t count);

}  // namespace tagread
