// SPDX-License-Identifier: MIT
#include "CodePageSetting.h"

namespace viewer {
namespace {

// Longer than any offered name; a longer value names none of them.
constexpr std::size_t kNameBufferSize = 32;

}  // namespace

tagread::CodePageChoice StoredCodePageChoice(const SettingsFile& settings) {
  return tagread::ParseCodePageChoice(settings.ReadString(kTextSection, kCodePageKey, kNameBufferSize))
      .value_or(tagread::CodePageChoice());
}

void SaveCodePageChoice(SettingsFile& settings, tagread::CodePageChoice choice) {
  settings.WriteString(kTextSection, kCodePageKey, tagread::CodePageChoiceName(choice));
}

}  // namespace viewer
