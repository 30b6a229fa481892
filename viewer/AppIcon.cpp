// SPDX-License-Identifier: MIT
#include "AppIcon.h"

namespace viewer {

// Each size has its own resource: 16 loads :/res/AppIcon16.png, 32 loads :/res/AppIcon32.png.
QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/res/AppIcon%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace viewer
