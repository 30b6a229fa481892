// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace viewer {

// Dialog base units of a font, in pixels: the average width of the Latin letters and the
// character height, by the rule the templates were laid out with.
struct DialogBaseUnits {
  int X = 0;
  int Y = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// Horizontal units are quarters of X, vertical ones eighths of Y; each figure is rounded
// on its own, half away from zero.
int HorizontalPixels(int units, DialogBaseUnits base);
int VerticalPixels(int units, DialogBaseUnits base);
QRect ToPixels(const QRect& units, DialogBaseUnits base);
QSize ToPixels(const QSize& units, DialogBaseUnits base);

// A window built from a template holds the template's figures in dialog units: its size is
// the client size and each direct child's geometry is relative to the client area. This
// turns them into pixels with the window's own font.
void ConvertTemplateToPixels(QWidget& window);

}  // namespace viewer
