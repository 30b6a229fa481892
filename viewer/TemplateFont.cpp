// SPDX-License-Identifier: MIT
#include "TemplateFont.h"

#include <QStringList>
#include <QStringView>
#include <algorithm>

namespace viewer {
namespace {

bool HoldsCyrillicOrGreek(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    const QChar::Script script = c.script();
    return script == QChar::Script_Cyrillic || script == QChar::Script_Greek;
  });
}

}  // namespace

// Gives Qt two families to try, in this order, when the named font is missing.
void InstallTemplateFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QFont FontForText(const QFont& templateFont, const QString& text) {
  if (!HoldsCyrillicOrGreek(text)) return templateFont;
  QFont font = templateFont;
  // A family missing here is passed over; the template's own family comes last.
  font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), templateFont.family()});
  return font;
}

}  // namespace viewer
