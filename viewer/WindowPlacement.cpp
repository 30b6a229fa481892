// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cstdint>

namespace viewer {
namespace {

// Brings a stored window rectangle back onto the screens present now. AvailableAreas() lists their
// usable areas and FitToScreens() tests the rectangle against their union, so a window spanning
// two screens may stay. Otherwise the areas compete by overlap, counted in 64 bits so that large
// extents cannot overflow, and the winner bounds the result.
std::int64_t OverlapArea(const QRect& a, const QRect& b) {
  const QRect overlap = a.intersected(b);
  return overlap.isEmpty() ? 0 : std::int64_t{overlap.width()} * overlap.height();
}

// The start of an extent of the given length moved into [areaStart, areaStart + areaLength).
int MovedInto(int start, int length, int areaStart, int areaLength) {
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QRect FitToScreens(const QRect& frame, const QSize& minimum, const std::vector<QRect>& availableAreas) {
  QRect fitted(frame.topLeft(), frame.size().expandedTo(minimum));
  if (availableAreas.empty()) return fitted;

  QRegion available;
  for (const QRect& area : availableAreas) available += area;
  // Lying across two screens side by side is lying on the screens.
  if (QRegion(fitted).subtracted(available).isEmpty()) return fitted;

  const QRect* best = &availableAreas.front();
  std::int64_t bestOverlap = 0;
  for (const QRect& area : availableAreas) {
    const std::int64_t overlap = OverlapArea(fitted, area);
    // Strictly greater, so a tie keeps the earlier area.
    if (overlap > bestOverlap) {
      best = &area;
      bestOverlap = overlap;
    }
  }
  // Cut before moving, since std::clamp needs a lower bound no greater than the upper. In an area
  // from 0 to 1920, a width of 800 at 1500 moves to 1120.
  const QSize size = fitted.size().boundedTo(best->size());
  return QRect(MovedInto(fitted.x(), size.width(), best->x(), best->width()),
               MovedInto(fitted.y(), size.height(), best->y(), best->height()), size.width(), size.height());
}

std::vector<QRect> AvailableAreas() {
  std::vector<QRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) areas.push_back(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) areas.push_back(screen->availableGeometry());
  }
  return areas;
}

}  // namespace viewer
