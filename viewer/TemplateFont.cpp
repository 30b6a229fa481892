// SPDX-License-Identifier: MIT
#include "TemplateFont.h"

#include <QFont>
#include <QStringList>

namespace viewer {

// Gives Qt two families to try, in this order, when the named font is missing.
void InstallTemplateFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
}

}  // namespace viewer
