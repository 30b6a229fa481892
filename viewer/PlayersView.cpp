// SPDX-License-Identifier: MIT
#include "PlayersView.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QVBoxLayout>
#include <new>

#include "PlayersText.h"

namespace viewer {
namespace {

// The first row gives each reader's status; the fields follow in their fixed order.
constexpr int kStatusRow = 0;
// Field f stands in row kFirstFieldRow + f, so field 0 is in row 1, below the status.
constexpr int kFirstFieldRow = 1;
constexpr int kSourceRole = Qt::UserRole;  // the cell's first source, as a list of child indices

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The value on one line and its sources on the next. The dash marks an absent field, which a field
// present with an empty value does not get.
QString CellText(const readerviews::FieldEvidence& field) {
  if (!field.Present) return QStringLiteral("-");
  return Text(field.Value) + QStringLiteral("\n") + Text(readerviews::SourcesText(field));
}

// An invalid QVariant says the cell has no source, and the selection handler then does nothing. A
// source whose NodePath is empty still gives a valid, empty list, so the two cases stay apart.
QVariant SourcePath(const readerviews::FieldEvidence& field) {
  if (field.Sources.empty()) return {};
  QVariantList path;
  for (const std::size_t index : field.Sources.front().NodePath) path << QVariant::fromValue(static_cast<qulonglong>(index));
  return path;
}

// "A", "A and B", "A, B and C".
QString NamesText(const QStringList& names) {
  // Joining no names gives an empty text and joining one gives the name itself. For A, B, C the
  // line below joins the first two to "A, B" and adds " and C".
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.back();
}

// What the table comes to, in a line: an agreement of readers that could not read the file
// is none, so they are named apart.
QString StatusLine(const readerviews::PlayersEvidence& evidence) {
  QStringList read, unread;
  for (const readerviews::ReaderColumn& column : evidence.Readers) (column.Ok() ? read : unread) << Text(column.Reader);
  if (read.isEmpty()) return QStringLiteral("None of the players' libraries could read the file (the Status row says why).");
  // Built before it is known whether a reader failed; with no unread names it would lack its
  // subject, so it is used only where unread is not empty.
  const QString unreadText = QStringLiteral("%1 could not (the Status row says why).").arg(NamesText(unread));
  QStringList fieldsApart;
  for (const readerviews::ReadersFinding& finding : evidence.Findings) {
    const std::string_view label = readerviews::FieldLabel(finding.About);
    fieldsApart << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
  }
  if (!fieldsApart.isEmpty()) {
    const QString line = QStringLiteral("The players' libraries disagree on %1 (in bold; the row's tip says who shows "
                                        "what, and why).").arg(fieldsApart.join(QStringLiteral(", ")));
    return unread.isEmpty() ? line : line + QStringLiteral(" ") + unreadText;
  }
  if (unread.isEmpty()) return QStringLiteral("The players' libraries agree on every field.");
  // A single reader has no other to agree with, so its line claims no agreement.
  if (read.size() == 1) return QStringLiteral("Only %1 read the file; %2").arg(read.front(), unreadText);
  return QStringLiteral("%1 agree on every field; %2").arg(NamesText(read), unreadText);
}

}  // namespace

PlayersView::PlayersView(QString helper, QWidget* parent) : QWidget(parent), Helper(std::move(helper)) {
  // An empty helper path stands for the program beside this executable.
  if (Helper.isEmpty()) Helper = QCoreApplication::applicationDirPath() + QStringLiteral("/orvalis-readers");
  Table = new QTableWidget;
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setWordWrap(true);
  Table->setAccessibleName(QStringLiteral("Players"));
  // The readers share the width, so that each column's name shows whole.
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Status = new QLabel;
  Status->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Status);
  layout->addWidget(Table, 1);
  // By the selection, not the current cell: the table makes a cell current when Tab brings
  // the focus, and taking the focus must never change what the inspector has selected.
  connect(Table, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> chosen = Table->selectedItems();
    const QTableWidgetItem* item = chosen.isEmpty() ? nullptr : chosen.front();
    // Status cells and fields without a source carry no path, and a cleared selection has no item:
    // the inspector's selection then stays as it is.
    if (item == nullptr || !item->data(kSourceRole).isValid()) return;
    std::vector<std::size_t> path;
    for (const QVariant& index : item->data(kSourceRole).toList()) path.push_back(index.toULongLong());
    emit NodeChosen(path);
  });
}

PlayersView::~PlayersView() { StopRun(); }

// Ends a run without a report or a Filled signal. The disconnect comes before the kill: otherwise
// the signals of the dying process, delivered during the wait, would enter OnFinished, which sets
// Run to nullptr while this method still uses it.
void PlayersView::StopRun() {
  if (Run == nullptr) return;
  Run->disconnect(this);
  Run->kill();
  Run->waitForFinished(1000);
  delete Run;
  Run = nullptr;
}

// The run is stopped first, so no late report can fill the table again after it was emptied.
void PlayersView::Clear() {
  StopRun();
  Layout.reset();
  Evidence.reset();
  Table->clear();
  Table->setRowCount(0);
  Table->setColumnCount(0);
  Status->clear();
}

// Clear drops the run for an earlier file, and it resets Layout, so the new one is stored only
// after it. Filled comes at once when the helper is missing, else from OnFinished when the process
// ends; a run replaced before its end emits none.
void PlayersView::ShowFile(const std::string& path, std::shared_ptr<const taglayout::FileLayout> layout) {
  Clear();
  Layout = std::move(layout);
  if (!QFile::exists(Helper)) {
    Status->setText(QStringLiteral("The players' readers are not installed (%1 is missing).").arg(Helper));
    emit Filled();
    return;
  }
  Status->setText(QStringLiteral("Reading the file as the players' libraries do..."));
  Run = new QProcess(this);
  Run->setProgram(Helper);
  Run->setArguments({QFile::decodeName(QByteArray::fromStdString(path))});
  // The helper finds its input at an end at once, and its error output is dropped; only standard
  // output makes the report.
  Run->setStandardInputFile(QProcess::nullDevice());
  Run->setStandardErrorFile(QProcess::nullDevice());
  connect(Run, &QProcess::finished, this, &PlayersView::OnFinished);
  connect(Run, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so this stands in for it. A crash
    // emits both signals, and handling it here too would enter OnFinished a second time with Run
    // already nullptr.
    if (error == QProcess::FailedToStart) OnFinished();
  });
  Run->start();
}

void PlayersView::OnFinished() {
  const QByteArray report = Run->readAllStandardOutput();
  // After a crash or a nonzero exit code the printed output is not used, however complete it
  // looks.
  const bool ended = Run->exitStatus() == QProcess::NormalExit && Run->exitCode() == 0;
  // This runs inside a signal of Run, so the object may be deleted only once control is back in
  // the event loop.
  Run->deleteLater();
  Run->disconnect(this);
  Run = nullptr;
  try {
    // Clear left Evidence empty, so it stays empty when this step is skipped, and the message
    // below is shown.
    if (ended && Layout) Evidence = readerviews::BuildEvidence(report.toStdString(), Layout->Layout);
    if (!Evidence) {
      Status->setText(QStringLiteral("The players' readers could not be run on the file."));
    } else {
      Fill();
    }
  } catch (const std::bad_alloc&) {
    // Memory may run out halfway through Fill, so the cells already set are taken out again with
    // the evidence.
    Evidence.reset();
    Table->clear();
    Status->setText(QStringLiteral("Not enough memory to show what the players' readers found."));
  }
  emit Filled();
}

// Needs Evidence set and the table emptied by Clear. Rows and columns are counted out first,
// because labels and items need their places to exist.
void PlayersView::Fill() {
  const readerviews::PlayersEvidence& evidence = *Evidence;
  Table->setColumnCount(static_cast<int>(evidence.Readers.size()));
  Table->setRowCount(kFirstFieldRow + static_cast<int>(readerviews::kFieldCount));
  QStringList readers;
  for (const readerviews::ReaderColumn& column : evidence.Readers)
    readers << Text(column.Reader + (column.Version.empty() ? "" : " " + column.Version));
  Table->setHorizontalHeaderLabels(readers);
  QStringList fields{QStringLiteral("Status")};
  // Each field's finding, shown where the field is: the pane stays a table however many there are.
  std::vector<QString> disagree(readerviews::kFieldCount);
  // Indexed by field, for the row headers and cells below; a field without a finding keeps an
  // empty text, which means no disagreement.
  for (const readerviews::ReadersFinding& finding : evidence.Findings)
    disagree[static_cast<std::size_t>(finding.About)] = Text(finding.Text);
  for (std::size_t f = 0; f < readerviews::kFieldCount; ++f) {
    const std::string_view label = readerviews::FieldLabel(static_cast<readerviews::Field>(f));
    fields << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())) +
                  (disagree[f].isEmpty() ? QString() : QStringLiteral(" (readers disagree)"));
  }
  Table->setVerticalHeaderLabels(fields);
  // The header items exist only once the labels above are set.
  for (std::size_t f = 0; f < readerviews::kFieldCount; ++f)
    Table->verticalHeaderItem(kFirstFieldRow + static_cast<int>(f))->setToolTip(disagree[f]);
  for (int c = 0; c < static_cast<int>(evidence.Readers.size()); ++c) {
    const readerviews::ReaderColumn& column = evidence.Readers[static_cast<std::size_t>(c)];
    auto* status = new QTableWidgetItem(Text(column.Status));
    status->setToolTip(Text(column.UsedBy));
    Table->setItem(kStatusRow, c, status);
    // A reader that could not read the file shows its status alone; its field cells stay empty,
    // without even a dash.
    if (!column.Ok()) continue;
    for (std::size_t f = 0; f < readerviews::kFieldCount; ++f) {
      auto* item = new QTableWidgetItem(CellText(column.Fields[f]));
      item->setData(kSourceRole, SourcePath(column.Fields[f]));
      item->setToolTip(disagree[f]);
      // Marked in each column that was read, since a finding concerns the whole row and not one
      // reader's value.
      if (!disagree[f].isEmpty()) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setForeground(QColor(0xB0, 0x40, 0x00));
      }
      Table->setItem(kFirstFieldRow + static_cast<int>(f), c, item);
    }
  }
  Status->setText(StatusLine(evidence));
  // Comes last, since the row heights follow from the two-line cell texts and the bold font.
  Table->resizeRowsToContents();
}

}  // namespace viewer
