// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include "SettingsFile.h"

class QWidget;

namespace viewer {

// The window's outer rectangle, frame included; Right and Bottom one beyond the edges.
WindowRect OuterRect(const QWidget& window);

// The rectangle with its top-left corner and its extent.
QRect ToQRect(const WindowRect& rect);

// Puts a window that is not shown yet at an outer rectangle. Before it is shown a window has
// no frame, so the size given here is the client's; the caller takes the frame off once the
// platform knows it.
void PlaceBeforeShow(QWidget& window, const QRect& frame);

}  // namespace viewer
