// SPDX-License-Identifier: MIT
#include "CodePageChoice.h"

#include <strings.h>

#include "CodePageName.h"

namespace tagread {

// Converts names to choices and back, testing for Auto before any page lookup.
std::optional<CodePageChoice> ParseCodePageChoice(std::string_view name) {
  // Without the size test, "Autos" would match on its first four letters.
  if (name.size() == kAutoChoiceName.size() && strncasecmp(name.data(), kAutoChoiceName.data(), name.size()) == 0)
    return CodePageChoice::Automatic();
  if (const std::optional<CodePage> page = FindCodePageByName(name)) return CodePageChoice::Fixed(*page);
  return std::nullopt;
}

std::string_view CodePageChoiceName(CodePageChoice choice) {
  // An alias is not kept: "latin1" comes back as "ISO-8859-1".
  return choice.Auto ? kAutoChoiceName : choice.Page.Name();
}

}  // namespace tagread
