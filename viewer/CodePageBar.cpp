// SPDX-License-Identifier: MIT
#include "CodePageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace viewer {

// The label and button are created without a parent; adding them to the layout installed on this
// bar makes the bar their owner, which deletes them.
CodePageBar::CodePageBar(QWidget* parent) : QWidget(parent) {
  PageText = new QLabel;
  Latin1Button = new QPushButton(QStringLiteral("Show as &ISO-8859-1"));
  // Return stays with "Open File...", the window's default button.
  Latin1Button->setAutoDefault(false);
  setAccessibleName(QStringLiteral("Code page in use"));
  PageText->setAccessibleName(QStringLiteral("Code page in use"));
  Latin1Button->setAccessibleName(QStringLiteral("Show as ISO-8859-1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageText, 1);
  layout->addWidget(Latin1Button);
  // A click is only passed on as a signal; the bar keeps its text until ShowPage is called again.
  connect(Latin1Button, &QPushButton::clicked, this, &CodePageBar::Latin1Chosen);
  hide();
}

// Guessed picks between the two sentences. The text is set even for ISO-8859-1, when the bar is
// hidden.
void CodePageBar::ShowPage(charsetguess::ResolvedCodePage shown) {
  setVisible(!shown.Page.IsLatin1());
  const QString page = QString::fromStdString(charsetguess::CodePageLabel(shown));
  PageText->setText(shown.Guessed ? QStringLiteral("Shown as %1: the code page was guessed for this file.").arg(page)
                                  : QStringLiteral("Shown as %1: the code page chosen for every file.").arg(page));
}

}  // namespace viewer
