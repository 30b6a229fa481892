// SPDX-License-Identifier: MIT
#include <QFile>
#include <QLineEdit>
#include <QTreeView>
#include <new>
#include <system_error>

#include "MainDialog.h"
#include "PathFolder.h"
#include "ReadStatus.h"
#include "TagReader.h"

namespace viewer {
namespace {

// Faults that the reader raises name what failed in the same kind of box.
QString FaultMessage(const char* what) {
  return QStringLiteral("タグの読み込み中にエラーが発生しました: %1").arg(QString::fromLocal8Bit(what));
}

}  // namespace

void MainDialog::LoadFile(const std::string& path) {
  Model->Reset([&] { Records.clear(); });

  // Read into a list of its own: the model must not see rows appear while the box below
  // runs its event loop.
  tagread::RecordList read;
  tagread::ByteTextList texts;
  charsetguess::ResolvedCodePage shown;
  tagread::ReadStatus status = tagread::kReadOk;
  QString fault;
  try {
    tagread::TagReader reader(tagread::DefaultDeclaredIDListPath(), Opener);
    // The reader shows ISO-8859-1; another page, or a guess, shows the texts again. Keeping
    // them costs a load time, so a load in ISO-8859-1 leaves them to a change of page.
    if (TextChoice == tagread::CodePageChoice()) {
      status = reader.ReadTags(path, read);
    } else {
      status = reader.ReadTags(path, read, texts);
      shown = charsetguess::ApplyCodePage(TextChoice, texts, read);
    }
  } catch (const std::system_error& error) {
    fault = FaultMessage(error.what());
  } catch (const std::bad_alloc&) {
    read = {};  // memory is short: what was read goes too
    texts = {};
    fault = FaultMessage("メモリが足りません");
  } catch (const std::exception& error) {
    fault = FaultMessage(error.what());
  }
  if (status != tagread::kReadOk) Prompts.ShowMessage(this, QString::fromStdString(tagread::LoadErrorText(status)));
  if (!fault.isEmpty()) Prompts.ShowMessage(this, fault);

  // Set only now: a load begun while the box above was open is overtaken by this one.
  PathText = path;
  Model->Reset([&] { Records = std::move(read); });
  ByteTexts = std::move(texts);
  ByteTextsKept = TextChoice != tagread::CodePageChoice();
  ShownPage = shown;
  ShowPageInUse();
  // A reset keeps the scroll position of the rows before it.
  TagList->scrollToTop();
  PathEdit->setText(QFile::decodeName(QByteArray::fromStdString(PathText)));
  InspectorFollowsLoad();
  update();
}

void MainDialog::OnOpenFile() {
  // The dialog starts in the folder of the file last loaded in this run.
  if (const std::optional<std::string> path = Prompts.AskOpenPath(this, FolderOf(PathText))) LoadFile(*path);
}

}  // namespace viewer
