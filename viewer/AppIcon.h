// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace viewer {

// The program icon in its two drawn sizes, 32 x 32 and 16 x 16.
QIcon AppIcon();

}  // namespace viewer
