// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UserPrompts.h"

namespace viewertest {

// Answers the windows' questions from queues and keeps what they showed.
class FakePrompts : public viewer::UserPrompts {
 public:
  // Each question takes one answer from the front of its queue, so a test fills them in the order
  // of the questions. An empty queue answers nullopt.
  std::deque<std::optional<std::string>> OpenAnswers;
  std::deque<std::optional<std::string>> SaveAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;
  // Not a queue: the same answer is given until a test changes it.
  bool MenuAnswer = true;

  // Counts AskOpenPath alone, while OpenFolders also takes the folders of AskFolder and so can
  // hold more entries.
  int OpenAsked = 0;
  std::vector<std::string> OpenFolders;
  std::vector<std::string> SaveFolders;
  std::vector<tagread::SaveDialogChoice> SaveChoices;
  std::vector<std::string> SuggestedNames;  // of the dialogs that suggest one
  std::vector<QString> Messages;
  std::vector<QString> DebugMessages;
  std::vector<QPoint> MenuPoints;
  // Run while a message box or the save dialog would be open, to act on the window behind it.
  std::function<void()> WhileMessageShown;
  std::function<void()> WhileSaveAsked;

  std::optional<std::string> AskOpenPath(QWidget*, const std::string& startFolder) override {
    ++OpenAsked;
    OpenFolders.push_back(startFolder);
    return Next(OpenAnswers);
  }
  std::optional<std::string> AskFolder(QWidget*, const std::string& startFolder) override {
    OpenFolders.push_back(startFolder);
    return Next(FolderAnswers);
  }
  std::optional<std::string> AskSavePath(QWidget*, const tagread::SaveDialogChoice& choice,
                                         const std::string& startFolder) override {
    SaveChoices.push_back(choice);
    SaveFolders.push_back(startFolder);
    // Runs after the question is recorded and before the answer is taken, so it can still queue
    // the answer to this very question.
    if (WhileSaveAsked) WhileSaveAsked();
    return Next(SaveAnswers);
  }
  std::optional<std::string> AskSavePathNamed(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                              const std::string& startFolder, const std::string& suggestedName) override {
    SuggestedNames.push_back(suggestedName);
    // Goes through AskSavePath, so a named question also adds to SaveChoices and SaveFolders, runs
    // WhileSaveAsked and draws on SaveAnswers.
    return AskSavePath(owner, choice, startFolder);
  }
  void ShowMessage(QWidget*, const QString& text) override {
    // Stored before the callback runs, so the callback can read the message. If it causes another
    // message, it is run again for that one.
    Messages.push_back(text);
    if (WhileMessageShown) WhileMessageShown();
  }
  void ShowDebugBox(const QString& text) override { DebugMessages.push_back(text); }
  bool ChooseOutputFromMenu(QWidget*, const QPoint& screenPoint) override {
    MenuPoints.push_back(screenPoint);
    return MenuAnswer;
  }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    // Calling front on an empty deque is undefined, so this check has to come first.
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace viewertest
