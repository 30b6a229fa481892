// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace viewer {

// The program icon at 16, 32 and 48 pixels, each made from the one drawn SVG.
QIcon AppIcon();

}  // namespace viewer
