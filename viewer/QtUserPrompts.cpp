// SPDX-License-Identifier: MIT
#include "QtUserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>

namespace viewer {
namespace {

// The Output item's command number in res/PopupMenu.json, by which its text is found there:
// the two must change together, so the number stays what the menu file has always said.
constexpr int kOutputCommand = 32771;

// Qt's own dialog everywhere: a native one may ask about overwriting before the default
// suffix is added, and cut the labels at their parenthesis.
void UseOwnDialog(QFileDialog& dialog, const QStringList& filters, const QString& defaultSuffix,
                  const std::string& startFolder) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Always set: Qt would otherwise start where any dialog of this run last went.
  dialog.setDirectory(startFolder.empty() ? QDir::currentPath() : QFile::decodeName(QByteArray::fromStdString(startFolder)));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(defaultSuffix);
}

std::optional<std::string> ChosenPath(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace

QString OutputMenuText() {
  QFile file(QStringLiteral(":/res/PopupMenu.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonArray popups = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("Popups")).toArray();
  for (const QJsonValue item : popups.at(0).toObject().value(QLatin1String("Items")).toArray()) {
    if (item.toObject().value(QLatin1String("Command")).toInt() == kOutputCommand)
      return item.toObject().value(QLatin1String("Text")).toString();
  }
  return {};
}

QString QtNameFilter(const tagread::FileFilter& filter) {
  const QString pattern = filter.Pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(filter.Pattern);
  // Qt hides the last parenthesis of a label, so the patterns go there once more.
  return QString::fromStdString(filter.Label) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<std::string> QtUserPrompts::AskOpenPath(QWidget* owner, const std::string& startFolder) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Any name may be confirmed; one that cannot be read is reported by the load. Qt adds
  // "mp3" to every name typed without an extension, even where a file of that name exists.
  dialog.setFileMode(QFileDialog::AnyFile);
  UseOwnDialog(dialog, {QtNameFilter({"MP3 File(*.mp3)", "*.mp3"})}, QStringLiteral("mp3"), startFolder);
  return ChosenPath(dialog);
}

std::optional<std::string> QtUserPrompts::AskFolder(QWidget* owner, const std::string& startFolder) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  UseOwnDialog(dialog, {}, {}, startFolder);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return ChosenPath(dialog);
}

std::optional<std::string> QtUserPrompts::AskSavePath(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                                      const std::string& startFolder) {
  return AskSavePathNamed(owner, choice, startFolder, {});
}

std::optional<std::string> QtUserPrompts::AskSavePathNamed(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                                           const std::string& startFolder, const std::string& suggestedName) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const tagread::FileFilter& filter : choice.Filters) filters << QtNameFilter(filter);
  const QString suffix = choice.DefaultExtension == "*" ? QString() : QString::fromStdString(choice.DefaultExtension);
  UseOwnDialog(dialog, filters, suffix, startFolder);
  if (!suggestedName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(suggestedName)));
  return ChosenPath(dialog);
}

void QtUserPrompts::ShowMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // a path must never render as markup
  box.exec();
}

void QtUserPrompts::ShowDebugBox(const QString& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("デバッグ情報"), text, QMessageBox::Ok, nullptr);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtUserPrompts::ChooseOutputFromMenu(QWidget* owner, const QPoint& screenPoint) {
  QMenu menu(owner);
  QAction* output = menu.addAction(OutputMenuText());
  return menu.exec(screenPoint) == output;
}

}  // namespace viewer
