// SPDX-License-Identifier: MIT
#include <exception>

#include "CodePageSetting.h"
#include "MainDialog.h"
#include "TagReader.h"

namespace viewer {

bool MainDialog::ReadByteTextsAgain() {
  tagread::RecordList read;
  tagread::ByteTextList texts;
  try {
    tagread::TagReader reader(tagread::DefaultDeclaredIDListPath(), Opener);
    reader.ReadTags(PathText, read, texts);
  } catch (const std::exception&) {
    return false;  // the load that follows reports it
  }
  if (read.size() != Records.size()) return false;
  Records = std::move(read);
  ByteTexts = std::move(texts);
  ByteTextsKept = true;
  return true;
}

void MainDialog::ChooseCodePage(tagread::CodePageChoice choice) {
  TextChoice = choice;
  SaveCodePageChoice(Settings, choice);
  // A file that changed since its load is loaded anew, in the new page.
  if (!ByteTextsKept && !PathText.empty() && !ReadByteTextsAgain()) {
    LoadFile(PathText);
    return;
  }
  // The records keep their number and order: only the texts stored byte for byte change.
  try {
    ShownPage = charsetguess::ApplyCodePage(choice, ByteTexts, Records);
  } catch (const std::exception& error) {
    Prompts.ShowMessage(this, QString::fromLocal8Bit(error.what()));
  }
  Model->TextsChanged();
  if (Inspector != nullptr) Inspector->ShowCodePage(TextChoice, ShownPage);
}

}  // namespace viewer
