// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "UserPrompts.h"

namespace bench {

// Nothing is asked of anyone; the messages are kept, since one would mean a load failed.
class SilentPrompts : public viewer::UserPrompts {
 public:
  std::optional<std::string> AskOpenPath(QWidget*, const std::string&) override { return std::nullopt; }
  std::optional<std::string> AskFolder(QWidget*, const std::string&) override { return std::nullopt; }
  std::optional<std::string> AskSavePath(QWidget*, const tagread::SaveDialogChoice&, const std::string&) override {
    return std::nullopt;
  }
  void ShowMessage(QWidget*, const QString& text) override { Messages.push_back(text); }
  void ShowDebugBox(const QString& text) override { Messages.push_back(text); }
  bool ChooseOutputFromMenu(QWidget*, const QPoint&) override { return false; }
  std::vector<QString> Messages;
};

}  // namespace bench
