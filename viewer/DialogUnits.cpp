// SPDX-License-Identifier: MIT
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace viewer {
namespace {

// The exact quotient, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
  // Widened before multiplying, since the product of two ints can exceed an int.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  // Integer division cuts towards zero, so half the divisor is added on the side of the sign: -1 *
  // 6 / 4 gives (-6 - 2) / 4 = -2, and 1 * 6 / 4 gives 2.
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters divided by 26 give twice the average width; adding 1 and halving rounds it. A
  // total of 338 gives 13, then 14 / 2 = 7.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

int HorizontalPixels(int units, DialogBaseUnits base) { return ScaleRounded(units, base.X, 4); }

int VerticalPixels(int units, DialogBaseUnits base) { return ScaleRounded(units, base.Y, 8); }

QRect ToPixels(const QRect& units, DialogBaseUnits base) {
  return QRect(HorizontalPixels(units.x(), base), VerticalPixels(units.y(), base),
               HorizontalPixels(units.width(), base), VerticalPixels(units.height(), base));
}

QSize ToPixels(const QSize& units, DialogBaseUnits base) {
  return QSize(HorizontalPixels(units.width(), base), VerticalPixels(units.height(), base));
}

// Converts in place, so it must run once per window: a second call would scale pixels as if they
// were units.
void ConvertTemplateToPixels(QWidget& window) {
  const DialogBaseUnits base = BaseUnitsOf(window.font());
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child that is a window of its own is not placed in this client area and keeps its
    // geometry.
    if (!child->isWindow()) child->setGeometry(ToPixels(child->geometry(), base));
  }
  window.resize(ToPixels(window.size(), base));
}

}  // namespace viewer
