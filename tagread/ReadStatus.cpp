// SPDX-License-Identifier: MIT
#include "ReadStatus.h"

namespace tagread {

std::string LoadErrorText(ReadStatus status) {
  return "タグの読み込み時にエラーが発生しました(" + std::to_string(status) + ")。";
}

}  // namespace tagread
