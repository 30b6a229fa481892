// SPDX-License-Identifier: MIT
#include "ViewChoices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace viewer {
namespace {

// In the INI file this is HexOffsets under [Inspector]; renaming it makes choices already saved
// read as the default.
const QString kHexOffsetsKey = QStringLiteral("Inspector/HexOffsets");

}  // namespace

ViewChoices::ViewChoices(const std::string& settingsPath) {
  const QFileInfo settings(QFile::decodeName(QByteArray::fromStdString(settingsPath)));
  // Only the last extension is dropped, so "a.b.ini" gives "a.b-view.conf" in the same folder.
  FilePath = settings.dir().filePath(settings.completeBaseName() + QStringLiteral("-view.conf"));
}

bool ViewChoices::HexOffsets() const {
  const QSettings file(FilePath, QSettings::IniFormat);
  return file.value(kHexOffsetsKey, true).toBool();
}

void ViewChoices::SaveHexOffsets(bool hex) {
  QSettings file(FilePath, QSettings::IniFormat);
  file.setValue(kHexOffsetsKey, hex);
  // Writes the change out before returning, and takes in what other processes changed meanwhile.
  file.sync();
}

}  // namespace viewer
