// SPDX-License-Identifier: MIT
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Why the reader could not open the file, asked again of the system as orvalis-tags asks:
// the reader tells only that it failed. A FIFO or device is looked at, never waited on.
QString CannotOpenCause(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return QString::fromLocal8Bit(std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) return QStringLiteral("not a regular file");
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  close(fd);
  return QStringLiteral("cannot be opened");
}

// The box's text for a read that ended with status: the fixed text, then the path and why,
// as orvalis-tags says it.
QString StatusMessage(const std::string& path, tagread::ReadStatus status) {
  QString text = QString::fromStdString(tagread::LoadErrorText(status));
  QString cause;
  switch (status) {
    case tagread::kCannotOpen: cause = CannotOpenCause(path); break;
    case tagread::kFileTooShort: cause = QStringLiteral("shorter than 512 bytes"); break;
    case tagread::kNoDeclaredIDList: cause = QStringLiteral("no readable DeclaredIDList.txt beside the program"); break;
    case tagread::kExtendedHeaderTooLarge: cause = QStringLiteral("ID3v2 extended header over 1024 bytes"); break;
    case tagread::kReadOk: break;
  }
  if (!cause.isEmpty()) text += QStringLiteral("\n\n%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(path)), cause);
  return text;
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
  if (status != tagread::kReadOk) Prompts.ShowMessage(this, StatusMessage(path, status));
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
  // A file read without fault that holds no tag says so where its rows would be.
  NoTagNotice->setVisible(Records.empty() && status == tagread::kReadOk && fault.isEmpty());
  InspectorFollowsLoad();
  update();
}

void MainDialog::OnOpenFile() {
  // The dialog starts in the folder of the file last loaded in this run.
  if (const std::optional<std::string> path = Prompts.AskOpenPath(this, FolderOf(PathText))) LoadFile(*path);
}

}  // namespace viewer
