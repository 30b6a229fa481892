// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace viewer {

// The smallest client area of either window: the button row of the main window stays whole,
// and a window can never shrink to a frame that nothing reaches.
inline constexpr QSize kMinimumClientSize(200, 100);

// Where a stored outer rectangle is put back. A rectangle below the minimum outer size
// grows to it from its top-left corner. One that then does not lie within the available
// areas is moved into the area it overlaps most (the first, the primary screen's, when it
// overlaps none), and shrunk only where it is larger than that area. A rectangle that meets
// both already comes back unchanged.
QRect FitToScreens(const QRect& frame, const QSize& minimum, const std::vector<QRect>& availableAreas);

// The available areas of the screens, the primary screen's first.
std::vector<QRect> AvailableAreas();

}  // namespace viewer
