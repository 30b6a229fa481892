// SPDX-License-Identifier: MIT
#include "LibraryWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <climits>
#include <new>
#include <system_error>

#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "DroppedFile.h"
#include "FileLayout.h"
#include "FolderWalk.h"
#include "FramePlacement.h"
#include "LayoutDiff.h"
#include "LibraryScan.h"
#include "LibraryScanJob.h"
#include "LibraryTableModel.h"
#include "PathFolder.h"
#include "WindowGeometry.h"

namespace viewer {
namespace {

// The window shows a folder's files as a table that fills while a background job reads them, with
// a running report of their findings beside it. StartScan empties the earlier results and makes a
// job, whose queued signals lead to TakeScanned for each batch and to OnScanFinished at the end.
// TakeScanned feeds the same summaries to Report and Model, and the report refers to files by
// their position in the model, so the two must grow in step. Choosing a kind or typing a filter
// narrows the table, and moving to a row lays that file out again to list its findings. Job is
// non-null from StartScan until OnScanFinished, and Scanning tells just that.
constexpr QSize kLibrarySize(1100, 700);
constexpr QSize kLibraryMinimumSize(520, 320);
// Pixel widths by column index, from the left; adding or moving a column in the model means
// changing this list too.
constexpr int kColumnWidths[] = {320, 110, 160, 130, 130, 130, 80, 50, 60};
// Under this role each row of ReportList carries its bare kind, and the "All files" row an empty
// string, so that a choice need not be read back out of the displayed line.
constexpr int kKindRole = Qt::UserRole;

// The length is passed because a string_view need not end in a null. Bytes that are not valid
// UTF-8 turn into replacement characters, so a path converted here is for display; the std::string
// stays the one to open files with.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool DropsAFolder(const QMimeData* mime) {
  const std::optional<std::string> path = FirstLocalPath(mime);
  return path && libraryscan::IsFolder(*path);
}

// QDragEnterEvent derives from QDragMoveEvent, so one helper serves both handlers. Copy is set
// explicitly because a source may remove its original after a move. Any other drag is left as it
// came.
void AcceptFolderDrop(QDragMoveEvent& event) {
  if (!DropsAFolder(event.mimeData())) return;
  event.setDropAction(Qt::CopyAction);
  event.accept();
}

// The two nouns are chosen separately: one file with four findings of the kind ends in "1 file, 4
// times".
QString KindLine(const libraryscan::KindReport& kind) {
  return QStringLiteral("%1 %2: %3 %4, %5 %6")
      .arg(Text(taglayout::SeverityName(kind.Level)), Text(kind.Kind))
      .arg(kind.Files)
      .arg(kind.Files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
      .arg(kind.Count)
      .arg(kind.Count == 1 ? QStringLiteral("time") : QStringLiteral("times"));
}

}  // namespace

// The table must have its model before the connections below, since setModel gives the view a new
// selection model and connections to an earlier one would not carry over. ShowReport needs both
// ReportList and Model, so it too comes after they are made.
LibraryWindow::LibraryWindow(QWidget* owner, SettingsFile& settings, UserPrompts& prompts, bool placesWindows)
    : QDialog(owner), Settings(settings), Prompts(prompts), PlacesWindows(placesWindows) {
  setWindowTitle(QStringLiteral("Library"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);
  setAcceptDrops(true);

  FolderLabel = new QLabel(this);
  FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  RereadButton = new QPushButton(QStringLiteral("Reread"), this);
  RereadButton->setToolTip(QStringLiteral("Read the files that changed, came or went since the scan (F5)"));
  RereadButton->setShortcut(QKeySequence(Qt::Key_F5));
  CompareButton = new QPushButton(QStringLiteral("Compare"), this);
  CompareButton->setToolTip(QStringLiteral("Compare the two files chosen in the table"));
  CompareButton->setEnabled(false);
  FilterEdit = new QLineEdit(this);
  FilterEdit->setPlaceholderText(QStringLiteral("Filter by path, tags, title, artist or album"));
  FilterEdit->setClearButtonEnabled(true);

  Model = new LibraryTableModel(this);
  Table = new QTableView(this);
  Table->setModel(Model);
  Table->setSortingEnabled(true);
  // Section -1 marks no column as sorted, so no sort arrow shows until a header is clicked.
  Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  // Fixed row heights and column widths: a view of 100,000 rows never measures them all.
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
    Table->setColumnWidth(column, kColumnWidths[column]);
  Table->horizontalHeader()->setStretchLastSection(true);

  ReportList = new QListWidget(this);
  FindingList = new QListWidget(this);
  FindingList->setToolTip(QStringLiteral("Choose a finding to see its bytes in the inspector"));

  Progress = new QProgressBar(this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setEnabled(false);
  StatusLabel = new QLabel(this);
  CodePageLabel = new QLabel(this);
  CodePageLabel->setWordWrap(true);
  CodePageLabel->hide();
  ChangeNotice = new QLabel(QStringLiteral("The folder changed since it was read: Reread (F5) takes up the changes."), this);
  ChangeNotice->hide();
  Watcher = new QFileSystemWatcher(this);

  // Return in the table chooses its file: no button takes it as the dialog's default.
  for (QPushButton* button : {RereadButton, CompareButton, CancelButton}) button->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(FolderLabel, 1);
  top->addWidget(RereadButton);
  top->addWidget(CompareButton);
  auto* tableSide = new QSplitter(Qt::Vertical, this);
  tableSide->addWidget(Table);
  tableSide->addWidget(FindingList);
  tableSide->setStretchFactor(0, 4);
  tableSide->setStretchFactor(1, 1);
  auto* panes = new QSplitter(Qt::Horizontal, this);
  panes->addWidget(tableSide);
  panes->addWidget(ReportList);
  panes->setStretchFactor(0, 3);
  panes->setStretchFactor(1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Progress, 1);
  bottom->addWidget(CancelButton);
  bottom->addWidget(StatusLabel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ChangeNotice);
  layout->addWidget(FilterEdit);
  layout->addWidget(panes, 1);
  layout->addWidget(CodePageLabel);
  layout->addLayout(bottom);

  setMinimumSize(kLibraryMinimumSize);
  // boundedTo takes the smaller value of each side: with 1024 by 768 available, 1100 by 700
  // becomes 1024 by 700. Without a screen the full size is used.
  const QScreen* shown = screen();
  resize(shown != nullptr ? kLibrarySize.boundedTo(shown->availableGeometry().size()) : kLibrarySize);
  // Placement stays null when the window does not manage its own place, which is why showEvent
  // tests it.
  if (PlacesWindows) {
    Placement = new FramePlacement(*this, Settings.StoredRect(kLibraryWindowSection));
    Placement->CentreUnlessRestored();
  }
  ShowReport();

  // SetFilter takes the text and the kind together, so each caller passes the current value of the
  // other; otherwise typing would undo the chosen kind.
  connect(FilterEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { Model->SetFilter(text.toStdString(), ChosenKind); });
  // Row -1 means that no row is current. The kind is copied into a string before ChooseKind runs,
  // because that rebuilds the list and deletes the item it was read from.
  connect(ReportList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    ChooseKind(ReportList->item(row)->data(kKindRole).toString().toStdString());
  });
  connect(Table, &QTableView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit FileChosen(Model->FileAt(index.row()).Path);
  });
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    ShowFindings();
    ShowFilePage();
  });
  connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { CompareButton->setEnabled(ChosenPaths().size() == 2); });
  // FindingList can also hold a message such as "No findings." while Findings is empty. The range
  // test keeps such a row from being taken for a finding; otherwise row n of the list is
  // Findings[n].
  connect(FindingList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const int row = FindingList->row(item);
    if (row >= 0 && static_cast<std::size_t>(row) < Findings.size())
      emit FindingChosen(FindingsPath, Findings[static_cast<std::size_t>(row)].NodePath);
  });
  // During a scan the watcher still holds the folders of the scan before, since WatchFolders
  // replaces them only at the end.
  connect(Watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (!Scanning()) ChangeNotice->show();
  });
  connect(CancelButton, &QPushButton::clicked, this, &LibraryWindow::CancelScan);
  connect(RereadButton, &QPushButton::clicked, this, &LibraryWindow::Reread);
  connect(CompareButton, &QPushButton::clicked, this, &LibraryWindow::CompareChosen);
}

// Defined here because the header only declares LibraryScanJob, and the unique_ptr needs the
// complete type to delete it.
LibraryWindow::~LibraryWindow() = default;

// Passing no known summaries makes the scan read every file and drops the pages remembered for the
// previous folder.
void LibraryWindow::ShowFolder(const std::string& folder) {
  Folder = folder;
  FolderLabel->setText(Text(folder));
  setWindowTitle(QStringLiteral("Library: ") + Text(folder));
  StartScan({});
}

// The summaries are copied out first because StartScan empties the model. When a scan is cut short
// by this, only the files it had delivered so far count as known.
void LibraryWindow::Reread() {
  if (Folder.empty()) return;
  // The files are handed to the scan, which gives back those unchanged without reading them.
  std::vector<libraryscan::FileSummary> known = Model->AllFiles();
  StartScan(std::move(known));
}

// Everything derived from the previous scan is cleared before the new job exists, so no new result
// can be added to old ones. Model and Report are emptied together because the report's file
// numbers index the model's files.
void LibraryWindow::StartScan(std::vector<libraryscan::FileSummary> known) {
  Job.reset();  // a scan under way ends after the files it is reading
  ChangeNotice->hide();
  Model->Clear();
  Report = {};
  Findings.clear();
  FindingList->clear();
  ShowReport();
  Progress->setRange(0, 0);  // busy until the walk tells how many files there are
  Progress->setValue(0);
  CancelButton->setEnabled(true);
  StatusLabel->setText(QStringLiteral("Walking the folder..."));
  // Known files keep their texts, and so the pages their folders were shown in.
  if (known.empty()) FolderPages.clear();
  // known is moved away here, so the test for an empty list has to come before this line.
  // TextChoice is handed over now, and a later change of page therefore needs a new scan.
  Job = std::make_unique<LibraryScanJob>(Folder, std::move(known), libraryscan::DefaultJobs(), TextChoice);
  // Signals of an earlier scan may still be queued when it has been replaced: each is
  // taken only from the scan that sent it.
  const std::uint64_t scan = ++ScanNumber;
  // Queued connections run these handlers on the window's thread, from its event loop. Each lambda
  // holds its scan's number by value: if scan 4 has been replaced by scan 5, a late signal of 4
  // finds ScanNumber at 5 and does nothing.
  connect(Job.get(), &LibraryScanJob::Walked, this, [this, scan] {
    if (scan != ScanNumber || !Job) return;
    // The progress bar counts in int, so a larger total is capped rather than wrapped to a
    // negative number.
    Progress->setRange(0, static_cast<int>(std::min<std::size_t>(Job->Total(), INT_MAX)));
    StatusLabel->setText(QStringLiteral("Reading %1 files...").arg(Job->Total()));
  }, Qt::QueuedConnection);
  connect(Job.get(), &LibraryScanJob::Ready, this, [this, scan] {
    if (scan == ScanNumber) TakeScanned();
  }, Qt::QueuedConnection);
  connect(Job.get(), &LibraryScanJob::Finished, this, [this, scan](bool cancelled) {
    if (scan == ScanNumber) OnScanFinished(cancelled);
  }, Qt::QueuedConnection);
}

// Moves what the job has ready into the window. It may find nothing new, as when OnScanFinished
// calls it for a last batch that an earlier signal already brought, and then returns without
// rebuilding the report.
void LibraryWindow::TakeScanned() {
  if (!Job) return;
  // Pages are stored before the files are looked at, so a page that comes without files is kept as
  // well. A later page for the same folder replaces the earlier one.
  for (FolderPage& page : Job->TakePages()) FolderPages.insert_or_assign(page.Folder, std::move(page));
  std::vector<libraryscan::FileSummary> files = Job->Take();
  if (files.empty()) return;
  // Numbering goes on from the files already held: with 200 in the model, a batch of three gets
  // 200, 201 and 202. The size must be read, and the report fed, before Model->Add takes the
  // batch.
  std::size_t number = Model->AllFiles().size();
  for (const libraryscan::FileSummary& file : files) Report.Add(number++, file);
  Model->Add(std::move(files));
  Progress->setValue(static_cast<int>(std::min<std::size_t>(Job->Done(), INT_MAX)));
  ShowReport();
}

// The last batch, the total and the folder list all come from Job, so they are fetched before it
// is reset. The count of files read is taken after the last batch, or it would miss those files.
void LibraryWindow::OnScanFinished(bool cancelled) {
  if (!Job) return;
  TakeScanned();
  const std::size_t total = Job->Total();
  const std::size_t done = Model->AllFiles().size();
  WatchFolders(Job->Folders());
  Job.reset();
  Model->EndAdding();
  CancelButton->setEnabled(false);
  // A range of 0 to 1 with value 1 shows a full bar even when no file was found; a range of 0 to 0
  // would show as busy.
  Progress->setRange(0, 1);
  Progress->setValue(1);
  StatusLabel->setText(cancelled ? QStringLiteral("Cancelled: %1 of %2 files read").arg(done).arg(total)
                                 : done == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(done));
  // Emitted last, when Scanning is already false and the widgets are settled, so a receiver sees
  // the finished state.
  emit ScanEnded();
}

// Replaces the watched set rather than adding to it, so folders of an earlier scan stop raising
// the notice. The paths are file-system bytes and go through decodeName, not through the UTF-8
// conversion used for display. Both empty lists are skipped, as QFileSystemWatcher warns when
// given one.
void LibraryWindow::WatchFolders(const std::vector<std::string>& folders) {
  if (const QStringList watched = Watcher->directories(); !watched.isEmpty()) Watcher->removePaths(watched);
  QStringList paths;
  for (const std::string& folder : folders) paths.push_back(QFile::decodeName(QByteArray::fromStdString(folder)));
  // A folder that cannot be watched (the system's limit reached) is only not noticed.
  if (!paths.isEmpty()) Watcher->addPaths(paths);
}

// This only asks the job to stop. Job stays set, and the Cancel button enabled, until the finished
// signal reaches OnScanFinished.
void LibraryWindow::CancelScan() {
  if (Job) Job->Cancel();
}

bool LibraryWindow::Scanning() const { return Job != nullptr; }

// An unchanged choice returns at once, which spares a full scan. Otherwise the scan starts without
// known summaries, because those would keep their texts in the previous page. The label is updated
// first, so it is right even when no folder is open.
void LibraryWindow::ShowCodePage(tagread::CodePageChoice choice) {
  if (choice == TextChoice) return;
  TextChoice = choice;
  ShowFilePage();
  if (!Folder.empty()) StartScan({});
}

// Explains the page in use, from the general case to the particular: a fixed page for every file,
// then the general rule under Auto when no page is known for the current row's folder, then that
// folder's own page, guessed or not.
void LibraryWindow::ShowFilePage() {
  // As on the list: the default page goes without saying.
  CodePageLabel->setVisible(TextChoice != tagread::CodePageChoice());
  if (!TextChoice.Auto) {
    CodePageLabel->setText(QStringLiteral("Texts shown as %1: the code page chosen for every file.")
                               .arg(Text(TextChoice.Page.Name())));
    return;
  }
  const QModelIndex current = Table->selectionModel()->currentIndex();
  // end() stands both for "no current row" and for "no page known for this folder". The lookup
  // works only while FolderOf spells a folder just as the job does in FolderPage.
  const auto found = current.isValid() ? FolderPages.find(FolderOf(Model->FileAt(current.row()).Path)) : FolderPages.end();
  if (found == FolderPages.end()) {
    CodePageLabel->setText(QStringLiteral("Texts shown in one code page for each folder, guessed over all its files."));
    return;
  }
  const FolderPage& page = found->second;
  if (!page.Page.Guessed) {
    CodePageLabel->setText(QStringLiteral("Texts shown as %1: no text of the folder needs a guess.").arg(Text(page.Page.Page.Name())));
    return;
  }
  CodePageLabel->setText(QStringLiteral("Texts shown as %1 (guess for the folder, over its %2 files).")
                             .arg(Text(page.Page.Page.Name()))
                             .arg(page.Files));
}

// Serves both the list's own signal and outside callers, so it rebuilds the report to bring the
// highlighted row in line with ChosenKind.
void LibraryWindow::ChooseKind(const std::string& kind) {
  ChosenKind = kind;
  Model->SetFilter(FilterEdit->text().toStdString(), ChosenKind);
  ShowReport();
}

void LibraryWindow::ShowReport() {
  // Without the blocker, clear and setCurrentRow would emit currentRowChanged, which calls
  // ChooseKind and so this method again, without end.
  const QSignalBlocker blocker(ReportList);
  ReportList->clear();
  auto* all = new QListWidgetItem(QStringLiteral("All files: %1, %2 with faults, %3 with warnings")
                                      .arg(Report.Files())
                                      .arg(Report.FilesWithFaults())
                                      .arg(Report.FilesWithWarnings()),
                                  ReportList);
  all->setData(kKindRole, QString());
  int chosenRow = 0;
  for (const libraryscan::KindReport& kind : Report.Kinds()) {
    auto* item = new QListWidgetItem(KindLine(kind), ReportList);
    item->setData(kKindRole, Text(kind.Kind));
    // The first few files of the kind, as the command line's summary names them.
    QStringList first;
    // kind.FirstFiles holds positions in AllFiles, not table rows, which depend on the filter and
    // the sorting.
    for (const std::size_t file : kind.FirstFiles)
      if (file < Model->AllFiles().size()) first.push_back(Text(Model->AllFiles()[file].Path));
    // With 12 files of a kind and 5 of them kept, the tooltip has five paths and then this line.
    if (kind.Files > kind.FirstFiles.size()) first.push_back(QStringLiteral("..."));
    item->setToolTip(first.join(QLatin1Char('\n')));
    // The item was appended on creation, so its row is count minus one: for the second kind, after
    // the "All files" row, the count is 3 and the row 2. If ChosenKind is not in the report, row 0
    // is highlighted.
    if (kind.Kind == ChosenKind) chosenRow = ReportList->count() - 1;
  }
  ReportList->setCurrentRow(chosenRow);
}

// Runs whenever another row becomes current and reads that file on the window's thread. When it
// cannot be read, the reason becomes the list's one row and Findings stays empty.
void LibraryWindow::ShowFindings() {
  FindingList->clear();
  Findings.clear();
  FindingsPath.clear();
  const QModelIndex current = Table->selectionModel()->currentIndex();
  if (!current.isValid()) return;
  // The path is kept beside the findings, so an activated finding is sent with the file it was
  // laid out from, even if the table's rows have moved since.
  FindingsPath = Model->FileAt(current.row()).Path;
  // Laid out again here: a summary keeps only the counts, so 100,000 files stay small.
  try {
    const std::optional<taglayout::FileLayout> layout = taglayout::LayOutFile(FindingsPath, taglayout::DeclaredNameLookup());
    if (!layout) {
      FindingList->addItem(QStringLiteral("The file could not be opened."));
      return;
    }
    Findings = layout->Layout.Findings;
  } catch (const std::system_error& error) {
    FindingList->addItem(QString::fromLocal8Bit(error.what()));
    return;
  } catch (const std::bad_alloc&) {
    FindingList->addItem(QStringLiteral("Out of memory."));
    return;
  }
  // The three texts are filled in by one arg call, so a percent sign and digit inside one of them
  // is not taken for a marker of the next.
  for (const taglayout::Finding& finding : Findings)
    FindingList->addItem(QStringLiteral("%1  %2 %3: %4")
                             .arg(finding.NodeOffset)
                             .arg(Text(taglayout::SeverityName(finding.Level)), Text(finding.Kind), Text(finding.Text)));
  if (Findings.empty()) FindingList->addItem(QStringLiteral("No findings."));
}

// selectedRows gives one index for each fully selected row, so a file counts once however many
// columns it has. The order is the selection model's, not necessarily the table's.
std::vector<std::string> LibraryWindow::ChosenPaths() const {
  std::vector<std::string> paths;
  for (const QModelIndex& index : Table->selectionModel()->selectedRows()) paths.push_back(Model->FileAt(index.row()).Path);
  return paths;
}

// The count is tested again because this can be called without the button. On each failure it
// returns before the result window is touched, so an earlier comparison stays as it was.
void LibraryWindow::CompareChosen() {
  const std::vector<std::string> paths = ChosenPaths();
  if (paths.size() != 2) return;
  // The declared names are optional: when the list cannot be loaded, both files are laid out with
  // an empty lookup and still compared.
  const std::optional<taglayout::DeclaredNameLookup> names =
      taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  QString text;
  try {
    std::optional<taglayout::FileLayout> a = taglayout::LayOutFile(paths[0], names ? *names : taglayout::DeclaredNameLookup());
    std::optional<taglayout::FileLayout> b = taglayout::LayOutFile(paths[1], names ? *names : taglayout::DeclaredNameLookup());
    if (!a || !b) {
      Prompts.ShowMessage(this, QStringLiteral("The file could not be opened: ") + Text(!a ? paths[0] : paths[1]));
      return;
    }
    const libraryscan::LayoutDiff diff = libraryscan::DiffLayouts(a->Layout, b->Layout);
    text = QStringLiteral("A: ") + Text(paths[0]) + QStringLiteral("\nB: ") + Text(paths[1]) + QStringLiteral("\n") +
           Text(libraryscan::DiffText(diff, [](std::string_view value) { return std::string(value); }));
  } catch (const std::system_error& error) {
    Prompts.ShowMessage(this, QString::fromLocal8Bit(error.what()));
    return;
  } catch (const std::bad_alloc&) {
    Prompts.ShowMessage(this, QStringLiteral("Out of memory."));
    return;
  }
  // The result window is made once and filled again by later comparisons. It is a child of this
  // window and is deleted with it; closing it only hides it, so DiffText stays valid.
  if (DiffText == nullptr) {
    auto* window = new QDialog(this);
    window->setWindowTitle(QStringLiteral("Two files compared"));
    window->resize(760, 480);
    DiffText = new QPlainTextEdit(window);
    DiffText->setReadOnly(true);
    DiffText->setLineWrapMode(QPlainTextEdit::NoWrap);
    DiffText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(window))->addWidget(DiffText);
  }
  DiffText->setPlainText(text);
  QWidget* window = DiffText->window();
  window->show();
  window->raise();
}

// A window not yet shown has no position of its own worth keeping, so the stored rectangle is left
// alone until showEvent has run.
void LibraryWindow::SaveRect() {
  if (PlacesWindows && ShownOnce) Settings.SaveRect(kLibraryWindowSection, OuterRect(*this));
}

// The base class handles the event first, so Placement->Shown runs after QDialog has done its own
// work for showing.
void LibraryWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShownOnce = true;
  if (Placement != nullptr) Placement->Shown();
}

void LibraryWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFolderDrop(*event); }

void LibraryWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptFolderDrop(*event); }

// The folder is tested again, since the drop is an event of its own. The queued lambda holds the
// path by value because it runs after this method has returned, and with this as its context it is
// not run if the window is gone by then.
void LibraryWindow::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = FirstLocalPath(event->mimeData());
  if (!path || !libraryscan::IsFolder(*path)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  const std::string folder = *path;
  // The drag source waits for the drop to finish; the scan starts after it.
  QMetaObject::invokeMethod(this, [this, folder] { ShowFolder(folder); }, Qt::QueuedConnection);
}

}  // namespace viewer
