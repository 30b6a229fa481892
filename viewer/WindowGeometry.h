#pragma once

#include "SettingsFile.h"

class QWidget;

namespace viewer {

// The window's outer rectangle, frame included; Right and Bottom one beyond the edges.
WindowRect OuterRect(const QWidget& window);

// Puts a window that is not shown yet at a stored rectangle. Before it is shown a window has
// no frame, so the size given here is the client's; the caller takes the frame off once the
// platform knows it.
void PlaceBeforeShow(QWidget& window, const WindowRect& rect);

}  // namespace viewer
