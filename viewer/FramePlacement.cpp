// SPDX-License-Identifier: MIT
#include "FramePlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "WindowGeometry.h"
#include "WindowPlacement.h"

namespace viewer {
namespace {

// How long the frame is looked for after the first show: 1000 looks, 10 ms apart. A window
// manager tells it as it frames the window, before the user can take hold of the frame, but
// a loaded machine can keep it busy for seconds. Later the window stays where it is.
constexpr int kFrameChecks = 1000;
constexpr int kFrameCheckMilliseconds = 10;

QPoint CentredIn(const QRect& area, const QSize& size) {
  return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

// Puts the frame's top-left corner at point, by the client's place under the margins just
// read. QWidget::move goes by the frame the widget last heard of, which on a loaded machine
// can still be none when the window manager has told it: the client would take the frame's
// place and the frame would stand its own height too high.
void MoveFrameTo(QWindow& window, QPoint point, const QMargins& frame) {
  const QPoint client = point + QPoint(frame.left(), frame.top());
  if (client != window.position()) window.setPosition(client);
}

}  // namespace

FramePlacement::FramePlacement(QWidget& window, std::optional<WindowRect> restored)
    : QObject(&window), Window(window), Restored(restored) {
  if (Restored) PlaceBeforeShow(Window, FitToScreens(ToQRect(*Restored), Window.minimumSize(), AvailableAreas()));
  Wait.setInterval(kFrameCheckMilliseconds);
  connect(&Wait, &QTimer::timeout, this, [this] {
    PlaceOnce();
    if (Pending && --ChecksLeft <= 0) Pending = false;
    if (!Pending) Wait.stop();
  });
}

void FramePlacement::CentreUnlessRestored() {
  if (Restored) return;
  if (const QScreen* shown = Window.screen()) Window.move(CentredIn(shown->availableGeometry(), Window.size()));
}

void FramePlacement::Shown() {
  PlaceOnce();
  if (Pending && !Wait.isActive()) {
    ChecksLeft = kFrameChecks;
    Wait.start();
  }
}

void FramePlacement::PlaceOnce() {
  if (!Pending || Window.windowHandle() == nullptr) return;
  const QMargins frame = Window.windowHandle()->frameMargins();
  if (frame.isNull()) return;
  Pending = false;
  const QSize frameExtent(frame.left() + frame.right(), frame.top() + frame.bottom());
  if (Restored) {
    const QRect fitted = FitToScreens(ToQRect(*Restored), Window.minimumSize() + frameExtent, AvailableAreas());
    InCorrection = true;
    MoveFrameTo(*Window.windowHandle(), fitted.topLeft(), frame);
    Window.resize(fitted.size() - frameExtent);
    InCorrection = false;
  } else if (const QScreen* shown = Window.screen()) {
    MoveFrameTo(*Window.windowHandle(), CentredIn(shown->availableGeometry(), Window.size() + frameExtent), frame);
  }
}

}  // namespace viewer
