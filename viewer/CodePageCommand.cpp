// SPDX-License-Identifier: MIT
#include <algorithm>
#include <exception>

#include "CodePageBar.h"
#include "CodePageSetting.h"
#include "LibraryWindow.h"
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
  // A file edited in place may keep its number of frames: the rows are the same only when
  // each keeps its ID and size, which is what the inspector's layout was made from.
  const auto sameRow = [](const tagread::TagRecord& a, const tagread::TagRecord& b) {
    return a.TagID == b.TagID && a.Size == b.Size && a.TagName == b.TagName;
  };
  if (!std::equal(read.begin(), read.end(), Records.begin(), Records.end(), sameRow)) return false;
  Records = std::move(read);
  ByteTexts = std::move(texts);
  ByteTextsKept = true;
  return true;
}

void MainDialog::ShowPageInUse() {
  PageBar->ShowPage(ShownPage);
  LayOutList();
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
  ShowPageInUse();
  if (Inspector != nullptr) Inspector->ShowCodePage(TextChoice, ShownPage);
  if (LibraryView != nullptr) LibraryView->ShowCodePage(TextChoice);
}

}  // namespace viewer
