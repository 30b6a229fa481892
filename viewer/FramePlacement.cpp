// SPDX-License-Identifier: MIT
#include "FramePlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "WindowGeometry.h"
#include "WindowPlacement.h"

namespace viewer {
namespace {

// How long the frame is looked for after the first show: 1000 looks, 10 ms apart. A window
// manager tells it as it frames the window, before the user can take hold of the frame, but
// a loaded machine can keep it busy for seconds. Later the window stays where it is.
constexpr int kFrameChecks = 1000;
constexpr int kFrameCheckMilliseconds = 10;
// How long the correction is looked at afterwards: 50 looks, half a second.
constexpr int kPlacedChecks = 50;

QPoint CentredIn(const QRect& area, const QSize& size) {
  return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

// Beside the owner's frame in the area, the tops aligned as far as the area lets them.
std::optional<QPoint> BesideIn(const QRect& area, const QRect& owner, const QSize& size) {
  const int top = std::clamp(owner.top(), area.top() + 1, area.top() + area.height() - 1 - size.height());
  if (owner.right() + 1 + size.width() <= area.right()) return QPoint(owner.right() + 1, top);
  if (owner.left() - size.width() >= area.left() + 1) return QPoint(owner.left() - size.width(), top);
  return std::nullopt;
}

}  // namespace

FramePlacement::FramePlacement(QWidget& window, std::optional<WindowRect> restored)
    : QObject(&window), Window(window), Restored(restored) {
  if (Restored) PlaceBeforeShow(Window, FitToScreens(ToQRect(*Restored), Window.minimumSize(), AvailableAreas()));
  Wait.setInterval(kFrameCheckMilliseconds);
  connect(&Wait, &QTimer::timeout, this, [this] {
    if (Pending) {
      PlaceOnce();
      if (Pending && --ChecksLeft <= 0) Pending = false;
    } else {
      CheckPlaced();
    }
    if (!Pending && !Placed) Wait.stop();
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
    if (fitted.topLeft() != Window.pos()) Window.move(fitted.topLeft());
    Window.resize(fitted.size() - frameExtent);
    InCorrection = false;
    Placed = fitted.topLeft();
  } else if (const QScreen* shown = Window.screen()) {
    // The client was held to the work area without its frame: the whole frame must fit, a
    // pixel in from each edge, since a rectangle at 0 is not restored on the next run.
    const QRect area = shown->availableGeometry();
    const QSize outer = (Window.size() + frameExtent)
                            .boundedTo(area.size() - QSize(2, 2))
                            .expandedTo(Window.minimumSize() + frameExtent);
    InCorrection = true;
    if (outer != Window.size() + frameExtent) Window.resize(outer - frameExtent);
    InCorrection = false;
    const std::optional<QPoint> beside = Owner != nullptr ? BesideIn(area, Owner->frameGeometry(), outer) : std::nullopt;
    Placed = beside ? *beside : CentredIn(area, outer);
    Window.move(*Placed);
  }
  PlacedChecksLeft = kPlacedChecks;
  if (!Wait.isActive()) Wait.start();
}

// QWidget::move goes by the frame the widget last heard of; on a loaded machine that can
// still be none when the window manager has told it, and then the client takes the frame's
// place, the frame standing its own margins too high and to the left. That one mistake is
// put right through the window, which goes by the margins just read; any other place the
// frame reaches is the user's.
void FramePlacement::CheckPlaced() {
  if (Window.windowHandle() == nullptr) Placed.reset();
  if (!Placed) return;
  QWindow& handle = *Window.windowHandle();
  const QMargins frame = handle.frameMargins();
  const QPoint target = *Placed;
  if (handle.framePosition() == target - QPoint(frame.left(), frame.top())) {
    handle.setPosition(target + QPoint(frame.left(), frame.top()));
    Placed.reset();
  } else if (handle.framePosition() == target || --PlacedChecksLeft <= 0) {
    Placed.reset();
  }
}

}  // namespace viewer
