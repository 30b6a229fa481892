// SPDX-License-Identifier: MIT
#include "AppIcon.h"

namespace viewer {

// Builds one icon from two embedded bitmaps, so Qt can pick by requested size.
QIcon AppIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/res/AppIcon32.xpm"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/res/AppIcon16.xpm"), QSize(16, 16));
  return icon;
}

}  // namespace viewer
