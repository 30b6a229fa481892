// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tagread {

// What ReadTags found. The user sees the bare number, so these values never change.
enum ReadStatus : int {
  kReadOk = 0,
  kCannotOpen = -1,
  kFileTooShort = -2,
  kNoDeclaredIDList = -3,
  kExtendedHeaderTooLarge = -4,
};

// "タグの読み込み時にエラーが発生しました(-1)。", the text both faces show for a status
// other than kReadOk.
std::string LoadErrorText(ReadStatus status);

}  // namespace tagread
