// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

namespace viewer {

// The choices a user makes in the windows that persist from run to run, apart from the
// settings file, whose contents stay as they are: in a file of their own beside it
// ("orvalis.ini" keeps them in "orvalis-view.conf"). A missing or unreadable file gives
// the defaults; a failed write is not reported, and the next run reads what the file held.
class ViewChoices {
 public:
  // Beside the settings file at settingsPath (file-system bytes).
  explicit ViewChoices(const std::string& settingsPath);

  // Offsets in the inspector's tree as hex (the default) or decimal.
  bool HexOffsets() const;
  void SaveHexOffsets(bool hex);

  const QString& Path() const { return FilePath; }

 private:
  QString FilePath;
};

}  // namespace viewer
