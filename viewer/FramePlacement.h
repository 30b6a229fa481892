// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <optional>

#include "SettingsFile.h"

class QWidget;

namespace viewer {

// Puts a top-level window by its outer rectangle: a stored one fitted to the screens and
// above the window's minimum, else the frame centred in the work area, the window shrunk
// first where its frame would not fit there. Before its first show
// a window has no frame, so the client takes the whole rectangle at first; a window manager
// tells the frame shortly after the first show, with no event of its own, so it is looked
// for a while and the client corrected once. For half a second after that the window looks
// where the frame landed and puts right only a frame its margins off its place (see
// CheckPlaced), then no more: the window never moves where the user moved it.
class FramePlacement : public QObject {
  Q_OBJECT

 public:
  // Puts the window, which is not shown yet, at the stored rectangle at once, as far as it
  // can without its frame.
  FramePlacement(QWidget& window, std::optional<WindowRect> restored);

  // For a window without a stored rectangle: its client centred in the work area until the
  // frame is known. Apart from the constructor, so that what is placed in between still
  // sees the window where it was.
  void CentreUnlessRestored();

  // For a window without a stored rectangle: once its frame is known, put beside the
  // owner's frame, to its right or else its left, where the work area has room for the
  // whole frame there; centred where it has not.
  void PlaceBeside(const QWidget& owner) { Owner = &owner; }

  // From the window's showEvent: the correction, now or once the frame is known.
  void Shown();

  // True while the correction resizes the window: no size change of the user's.
  bool Correcting() const { return InCorrection; }

 private:
  void PlaceOnce();
  void CheckPlaced();

  QWidget& Window;
  const std::optional<WindowRect> Restored;
  const QWidget* Owner = nullptr;
  bool Pending = true;
  bool InCorrection = false;
  QTimer Wait;
  int ChecksLeft = 0;
  // Where the correction put the frame, looked at for a short while after it.
  std::optional<QPoint> Placed;
  int PlacedChecksLeft = 0;
};

}  // namespace viewer
