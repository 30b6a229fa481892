// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace viewer {

// The templates ask for "ＭＳ Ｐゴシック", which Linux systems lack and fontconfig does not
// alias; IPAPGothic has its metrics, Noto Sans CJK JP its glyphs. Call before any widget.
void InstallTemplateFontSubstitutes();

// The font a text is drawn in: the template's font for Latin and Japanese text. That font
// draws Cyrillic and Greek with full-width glyphs, so a text holding either is drawn in a
// proportional font made for them, at the same size, the template's font taking what it
// lacks.
QFont FontForText(const QFont& templateFont, const QString& text);

}  // namespace viewer
