// SPDX-License-Identifier: MIT
#include "WindowGeometry.h"

#include <QWidget>

namespace viewer {

WindowRect OuterRect(const QWidget& window) {
  // QRect::right() is one short of the edge that is stored.
  const QRect frame = window.frameGeometry();
  return {frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

QRect ToQRect(const WindowRect& rect) { return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top); }

void PlaceBeforeShow(QWidget& window, const QRect& frame) {
  window.move(frame.topLeft());
  window.resize(frame.size());
}

}  // namespace viewer
