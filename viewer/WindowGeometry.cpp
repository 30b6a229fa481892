#include "WindowGeometry.h"

#include <QWidget>

namespace viewer {

WindowRect OuterRect(const QWidget& window) {
  // QRect::right() is one short of the edge that is stored.
  const QRect frame = window.frameGeometry();
  return {frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

void PlaceBeforeShow(QWidget& window, const WindowRect& rect) {
  window.move(rect.Left, rect.Top);
  window.resize(rect.Right - rect.Left, rect.Bottom - rect.Top);
}

}  // namespace viewer
