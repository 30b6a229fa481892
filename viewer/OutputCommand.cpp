#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "FrameExport.h"
#include "MainDialog.h"
#include "PathFolder.h"
#include "ShowDebugMessage.h"

namespace viewer {
namespace {

enum class WriteResult { Written, CannotOpen, Failed };

// Writes the bytes so that the target holds either its old contents or all of them.
WriteResult WriteWhole(const QString& path, std::span<const std::uint8_t> bytes, QString& failure) {
  // A folder, FIFO or device at the name would be replaced by a regular file.
  const QFileInfo existing(path);
  if (existing.exists() && !existing.isFile()) return WriteResult::CannotOpen;

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return WriteResult::CannotOpen;
  const auto size = static_cast<qint64>(bytes.size());
  // commit() in Qt 6.4 overlooks a failed flush, so both are checked before it.
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
    failure = file.errorString();
    file.cancelWriting();
    return WriteResult::Failed;
  }
  if (!file.commit()) {
    failure = file.errorString();
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

}  // namespace

void MainDialog::OnOutput() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The copy of a large body may find no memory; the window reports it and goes on.
  try {
    OutputRecord(Records[static_cast<std::size_t>(row)]);
  } catch (const std::bad_alloc&) {
    ShowDebugMessage(Prompts, "Error: Not enough memory to write the frame!");
  }
}

void MainDialog::OutputRecord(tagread::TagRecord record) {
  if (!tagread::CanOutput(record)) return;

  // The dialog starts where the last export went, else beside the loaded file.
  const std::string startFolder = LastSaveFolder.empty() ? FolderOf(PathText) : LastSaveFolder;
  const std::optional<std::string> chosen = Prompts.AskSavePath(this, tagread::OutputFileChoice(record), startFolder);
  if (!chosen) return;
  const auto bytes = tagread::OutputBytes(record, tagread::FileExtension(*chosen));

  QString failure;
  switch (WriteWhole(QFile::decodeName(QByteArray::fromStdString(*chosen)), bytes, failure)) {
    case WriteResult::Written:
      LastSaveFolder = FolderOf(*chosen);
      break;
    case WriteResult::CannotOpen:
      ShowDebugMessage(Prompts, "Error: File couldn't open!");
      break;
    case WriteResult::Failed:
      // The target was left as it was: no half-written file is put in its place.
      ShowDebugMessage(Prompts, "Error: File couldn't write!\n%s: %s", chosen->c_str(), failure.toUtf8().constData());
      break;
  }
}

}  // namespace viewer
