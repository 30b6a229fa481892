// SPDX-License-Identifier: MIT
#include "CodePageEntry.h"

#include <algorithm>
#include <array>
#include <utility>

#include "AsciiCase.h"

namespace viewer {
namespace {

// Pairs each code page name with the words shown after it. The size must change with the rows: one
// row too many does not compile, while one too few leaves an empty pair at the end. Both halves
// are read as Latin-1, so keep them to that character set.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kLanguages = {{
    {"ISO-8859-1", "Western European (Latin-1)"},
    {"CP932", "Japanese (Shift_JIS)"},
    {"EUC-JP", "Japanese (EUC)"},
    {"GB18030", "Chinese, Simplified"},
    {"Big5", "Chinese, Traditional"},
    {"CP949", "Korean"},
    {"CP1250", "Central European (Windows)"},
    {"CP1251", "Cyrillic (Windows)"},
    {"CP1252", "Western European (Windows)"},
    {"CP1253", "Greek (Windows)"},
    {"CP1254", "Turkish (Windows)"},
    {"CP1257", "Baltic (Windows)"},
    {"KOI8-R", "Russian"},
    {"KOI8-U", "Ukrainian"},
    {"ISO-8859-2", "Central European (Latin-2)"},
    {"ISO-8859-5", "Cyrillic (ISO)"},
    {"ISO-8859-7", "Greek (ISO)"},
    {"ISO-8859-9", "Turkish (Latin-5)"},
    {"TIS-620", "Thai (TIS-620)"},
    {"CP874", "Thai (Windows)"},
    {"CP1255", "Hebrew (Windows)"},
    {"CP1256", "Arabic (Windows)"},
    {"Windows-1258", "Vietnamese (Windows)"},
    {"UTF-8", "Unicode"},
    {"Auto", "a guess for each file"},
}};

}  // namespace

// The lookup ignores ASCII case but the result keeps the caller's spelling: "cp932" gives "cp932 -
// Japanese (Shift_JIS)".
QString CodePageEntryText(std::string_view name) {
  const QString bare = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  const auto found = std::find_if(kLanguages.begin(), kLanguages.end(),
                                  [&](const auto& entry) { return tagread::EqualsIgnoringAsciiCase(entry.first, name); });
  // A name that has no row comes back alone, without the dash, so it can still be shown.
  if (found == kLanguages.end()) return bare;
  return bare + QStringLiteral(" - ") +
         QString::fromLatin1(found->second.data(), static_cast<qsizetype>(found->second.size()));
}

}  // namespace viewer
