// SPDX-License-Identifier: MIT
#include "InspectorWindow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <malloc.h>
#include <algorithm>
#include <new>
#include <system_error>

#include "CodePage.h"
#include "CodePageEntry.h"
#include "CutCellDelegate.h"
#include "DeclaredNames.h"
#include "DroppedFile.h"
#include "FramePlacement.h"
#include "HexView.h"
#include "LayoutJob.h"
#include "LayoutTreeModel.h"
#include "ListRowNodes.h"
#include "PathFolder.h"
#include "PlayersView.h"
#include "TagReader.h"
#include "WindowGeometry.h"
#include "WriteChosenFile.h"

namespace viewer {
namespace {

constexpr Qt::WindowFlags kInspectorFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
constexpr QSize kInspectorSize(1000, 680);
constexpr QSize kInspectorMinimumSize(480, 320);
constexpr QSize kPreviewSize(160, 160);
// Narrow number columns: the Value column takes what the hex view leaves.
constexpr int kTreeColumnWidths[] = {180, 64, 56};

// What the value pane says while it has nothing to show.
QString NothingLoadedText() { return QStringLiteral("No file is loaded: open one in the main window, or drop one here."); }
constexpr std::chrono::milliseconds kLayoutPoll(30);
// The progress bar's steps: a tenth of a percent.
constexpr int kProgressSteps = 1000;

QString DataSize(std::uint64_t bytes) {
  return QLocale::c().formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(bytes, INT64_MAX)), 1,
                                        QLocale::DataSizeIecFormat);
}

QString InspectorTitle(const std::string& path) {
  return QStringLiteral("Inspector - ") + QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// What the tree's columns say, and what only the pane can: a frame header's fields, then
// the whole value.
QString NodeDescription(const taglayout::LayoutNode& node, const tagread::TagRecord* row) {
  // One pass of arg(): a label from the file's bytes may hold "%1" itself.
  const std::string_view kind = taglayout::KindName(node.Kind);
  QString text = QStringLiteral("%1 (%2): offset %3, length %4\n")
                     .arg(QString::fromStdString(node.Label),
                          QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())),
                          QString::number(node.Offset), QString::number(node.Length));
  if (node.Frame) {
    const taglayout::FrameDetails& frame = *node.Frame;
    text += QStringLiteral("Frame %1").arg(QString::fromStdString(frame.ID));
    const std::string_view name = frame.DeclaredName;
    if (!name.empty())
      text += QStringLiteral(" (%1)").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    text += QStringLiteral(", declared size %1, flags ").arg(frame.DeclaredSize);
    QStringList flags;
    for (const std::string& flag : frame.Flags) flags << QString::fromStdString(flag);
    text += flags.isEmpty() ? QStringLiteral("none") : flags.join(QStringLiteral(", "));
    text += QLatin1Char('\n');
  }
  if (!node.Value.empty()) text += QLatin1Char('\n') + QString::fromUtf8(node.Value) + QLatin1Char('\n');
  // Last: a binary frame's list text is up to 1 KB of its raw bytes. It follows the chosen
  // code page; the value above is the bytes as stored.
  if (row != nullptr) text += QStringLiteral("\nIn the list: %1\n").arg(QString::fromStdString(row->Attribute));
  return text;
}

// The child rows from the root down to index; empty for the root's row.
std::vector<std::size_t> PathOf(QModelIndex index) {
  // Climbs by parent() and puts each row in front of the last. The root has no valid parent, so
  // the loop stops before adding its row: child 2 of the root's child 0 gives {0, 2}. An invalid
  // index gives the same empty path as the root, so a caller must tell the two apart itself.
  std::vector<std::size_t> path;
  for (; index.isValid() && index.parent().isValid(); index = index.parent())
    path.insert(path.begin(), static_cast<std::size_t>(index.row()));
  return path;
}

// The paths of the open rows at and under index, each parent before its children.
void CollectExpanded(const QTreeView& tree, const QModelIndex& index, std::vector<std::vector<std::size_t>>& paths) {
  // A closed row ends the walk, so open rows beneath a closed one are not collected.
  if (!index.isValid() || !tree.isExpanded(index)) return;
  paths.push_back(PathOf(index));
  const int rows = tree.model()->rowCount(index);
  for (int row = 0; row < rows; ++row) CollectExpanded(tree, tree.model()->index(row, 0, index), paths);
}

// One line of the findings list: where, how much it matters, what, how many times.
QString FindingLine(const taglayout::Finding& finding) {
  QString line = QStringLiteral("%1: %2: %3")
                     .arg(QString::number(finding.NodeOffset),
                          QString::fromLatin1(taglayout::SeverityName(finding.Level).data()),
                          QString::fromStdString(finding.Text));
  if (finding.Count > 1) line += QStringLiteral(" (%1 times)").arg(finding.Count);
  return line;
}

QString PictureText(const taglayout::PictureDetails& picture) {
  const QString format = QString::fromStdString(picture.Format);
  if (picture.Decoded) return QStringLiteral("%1, %2 x %3 pixels").arg(format).arg(picture.Width).arg(picture.Height);
  if (format.isEmpty()) return QStringLiteral("Not a JPEG, PNG or GIF picture");
  return QStringLiteral("%1, pixel size unknown").arg(format);
}

// The picture decoded straight from the mapping, at no more than the preview's size: a
// large picture is never held at full size.
QImage PreviewImage(std::span<const std::uint8_t> bytes) {
  // fromRawData copies nothing, so the bytes must stay mapped until read() returns; the image it
  // gives has memory of its own.
  const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(view);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize full = reader.size();
  // The scaled size must be set before read(). A picture of 1600 x 800 is decoded at 160 x 80,
  // while one of 100 x 50 already fits and is not enlarged.
  if (full.isValid() && (full.width() > kPreviewSize.width() || full.height() > kPreviewSize.height()))
    reader.setScaledSize(full.scaled(kPreviewSize, Qt::KeepAspectRatio));
  return reader.read();
}

// The node's own picture, or for a picture frame the picture among its fields.
const taglayout::LayoutNode* PictureNodeOf(const taglayout::LayoutNode* node) {
  if (node == nullptr || node->Picture) return node;
  if (node->Kind != taglayout::NodeKind::Frame) return nullptr;
  const auto field = std::find_if(node->Children.begin(), node->Children.end(),
                                  [](const taglayout::LayoutNode& child) { return child.Picture != nullptr; });
  return field != node->Children.end() ? &*field : nullptr;
}

// The save dialog for a node's bytes, and the name it suggests.
struct NodeSaveChoice {
  tagread::SaveDialogChoice Choice;
  std::string SuggestedName;
};

// A picture is offered as its own type; any other node as any file, named after its frame's
// ID or its field. Names come from the file's bytes: only letters, digits, '-', '_' and '.'
// are kept, and a few dozen of them.
NodeSaveChoice SaveChoiceFor(const taglayout::LayoutNode& node) {
  const tagread::FileFilter anyFile{"All File(*.*)", "*.*"};
  if (node.Picture != nullptr) {
    const std::string& format = node.Picture->Format;
    const std::string extension = format == "JPEG" ? "jpg" : format == "PNG" ? "png" : format == "GIF" ? "gif" : "";
    if (!extension.empty())
      return {{extension, {{format + " image(*." + extension + ")", "*." + extension}, anyFile}}, "cover." + extension};
  }
  constexpr std::size_t kNameLength = 48;
  std::string name;
  for (const char c : std::string_view(node.Frame ? node.Frame->ID : node.Label).substr(0, kNameLength)) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += kept ? c : '-';
  }
  if (name.empty()) name = "bytes";
  return {{"*", {anyFile}}, name + ".bin"};
}

}  // namespace

InspectorWindow::InspectorWindow(QWidget* owner, SettingsFile& settings, UserPrompts& prompts, bool placesWindows)
    : QDialog(owner, kInspectorFlags),
      Settings(settings),
      Choices(settings.Path()),
      Prompts(prompts),
      PlacesWindows(placesWindows) {
  setWindowTitle(QStringLiteral("Inspector"));
  setSizeGripEnabled(true);
  setAcceptDrops(true);

  Tree = new QTreeView;
  Model = new LayoutTreeModel(this);
  Tree->setModel(Model);
  Tree->setUniformRowHeights(true);
  // Eliding shapes each cell's text twice; a cut value is clipped instead.
  Tree->setTextElideMode(Qt::ElideNone);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->header()->setSectionsMovable(false);
  for (int column = 0; column < static_cast<int>(std::size(kTreeColumnWidths)); ++column)
    Tree->setColumnWidth(column, kTreeColumnWidths[column]);
  // A cut value or finding shows its whole text as a tooltip, as the list's cells do.
  Tree->setItemDelegate(new CutCellDelegate(Tree));
  Hex = new HexView;

  ValueText = new QPlainTextEdit;
  ValueText->setReadOnly(true);
  ValueText->setPlaceholderText(NothingLoadedText());
  Preview = new QLabel;
  Preview->setFixedSize(kPreviewSize);
  Preview->setAlignment(Qt::AlignCenter);
  PictureCaption = new QLabel;
  PictureCaption->setWordWrap(true);
  PictureCaption->setMaximumWidth(kPreviewSize.width());
  FindingList = new QListWidget;
  // A file may have thousands of findings; one line each, so none is measured alone.
  FindingList->setUniformItemSizes(true);
  FindingList->setItemDelegate(new CutCellDelegate(FindingList));
  SaveButton = new QPushButton(QStringLiteral("&Save bytes..."));
  SaveButton->setAutoDefault(false);
  SaveButton->setEnabled(false);
  CodePageBox = new QComboBox;
  for (const std::string_view name : tagread::kCodePageNames) CodePageBox->addItem(CodePageEntryText(name));
  CodePageBox->addItem(CodePageEntryText(tagread::kAutoChoiceName));
  CodePageShown = new QLabel;
  ChangeNotice = new QLabel(
      QStringLiteral("The file changed while it was shown: the bytes it no longer holds are shown as zeros."));
  ChangeNotice->setWordWrap(true);
  ChangeNotice->hide();
  LayOutAgainButton = new QPushButton(QStringLiteral("&Lay out again"));
  LayOutAgainButton->setAutoDefault(false);
  LayOutAgainButton->hide();
  HexOffsetsBox = new QCheckBox(QStringLiteral("Hex offsets"));
  // As the user left it in an earlier run.
  Model->SetHexOffsets(Choices.HexOffsets());
  HexOffsetsBox->setChecked(Model->HexOffsets());
  connect(HexOffsetsBox, &QCheckBox::toggled, this, [this](bool hex) {
    Model->SetHexOffsets(hex);
    Choices.SaveHexOffsets(hex);
    FitNumberColumns();
  });
  connect(Hex, &HexView::CopyTooLarge, this, [this](std::uint64_t length) {
    Prompts.ShowMessage(this, QStringLiteral("%1 bytes are too many to copy as hex: Save bytes... writes them to a file.").arg(length));
  });
  LayoutProgress = new QProgressBar;
  LayoutProgress->setRange(0, kProgressSteps);
  LayoutProgress->setTextVisible(true);
  LayoutProgress->setAccessibleName(QStringLiteral("Layout progress"));
  LayoutProgress->hide();
  JobPoll = new QTimer(this);
  JobPoll->setInterval(kLayoutPoll);
  connect(JobPoll, &QTimer::timeout, this, [this] {
    TakeLayout();
    TakeUnfolded();
    ShowProgress();
  });

  // Named for screen readers, as the main window's controls are.
  Tree->setAccessibleName(QStringLiteral("Layout"));
  Hex->setAccessibleName(QStringLiteral("Bytes"));
  ValueText->setAccessibleName(QStringLiteral("Value"));
  Preview->setAccessibleName(QStringLiteral("Picture"));
  FindingList->setAccessibleName(QStringLiteral("Findings"));
  CodePageBox->setAccessibleName(QStringLiteral("Code page"));

  auto* picture = new QVBoxLayout;
  picture->addWidget(Preview);
  picture->addWidget(PictureCaption);
  picture->addStretch();
  auto* details = new QWidget;
  auto* detailsLayout = new QHBoxLayout(details);
  detailsLayout->setContentsMargins(0, 0, 0, 0);
  detailsLayout->addWidget(ValueText, 3);
  detailsLayout->addLayout(picture);
  detailsLayout->addWidget(FindingList, 2);

  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(Tree);
  top->addWidget(Hex);
  // The hex view keeps its whole lines; the tree takes what is left.
  top->setStretchFactor(0, 1);
  top->setStretchFactor(1, 0);
  auto* panes = new QSplitter(Qt::Vertical);
  panes->addWidget(top);
  panes->addWidget(details);
  Players = new PlayersView;
  panes->addWidget(Players);
  panes->setStretchFactor(0, 3);
  panes->setStretchFactor(1, 1);

  auto* buttons = new QHBoxLayout;
  auto* codePageLabel = new QLabel(QStringLiteral("&Code page:"));
  codePageLabel->setBuddy(CodePageBox);
  buttons->addWidget(codePageLabel);
  buttons->addWidget(CodePageBox);
  buttons->addWidget(CodePageShown);
  buttons->addWidget(HexOffsetsBox);
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  // A row of its own above the buttons: the notice wraps rather than widen the window.
  auto* notice = new QHBoxLayout;
  notice->addWidget(LayoutProgress, 1);
  notice->addWidget(ChangeNotice, 1);
  notice->addWidget(LayOutAgainButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panes);
  layout->addLayout(notice);
  layout->addLayout(buttons);

  setMinimumSize(kInspectorMinimumSize);
  // A first opening on a small screen still fits it.
  const QScreen* shown = screen();
  resize(shown != nullptr ? kInspectorSize.boundedTo(shown->availableGeometry().size()) : kInspectorSize);
  if (PlacesWindows) {
    Placement = new FramePlacement(*this, Settings.StoredRect(kInspectorWindowSection));
    // Beside the main window, which it would hide, where the screen has room.
    if (owner != nullptr) Placement->PlaceBeside(*owner);
    Placement->CentreUnlessRestored();
  }

  // A row made current without being selected is the view's answer to Tab, not the user's
  // choice: it shows nothing and Save bytes does not take it.
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    ShowNode(Tree->selectionModel()->isSelected(current) ? Model->NodeOf(current) : nullptr);
  });
  connect(Hex, &HexView::ByteClicked, this, [this](std::uint64_t offset) {
    if (!Loaded) return;
    // Found among the rows shown, so that a byte of an unfolded node selects it.
    const QModelIndex holding = Model->IndexHolding(offset);
    Tree->setCurrentIndex(holding);
    Tree->scrollTo(holding);
  });
  // By the selection, not the current row: the list makes its first finding current when
  // Tab brings the focus, and taking the focus must never change what Save bytes writes.
  connect(FindingList, &QListWidget::itemSelectionChanged, this, &InspectorWindow::SelectFindingsNode);
  connect(SaveButton, &QPushButton::clicked, this, &InspectorWindow::OnSaveBytes);
  connect(Players, &PlayersView::NodeChosen, this, [this](const std::vector<std::size_t>& path) { SelectNode(path); });
  connect(Tree, &QTreeView::activated, this, &InspectorWindow::ExpandFolded);
  connect(LayOutAgainButton, &QPushButton::clicked, this, [this] { LayOutAgain(LaidOutPage); });
  Hex->viewport()->installEventFilter(this);
  // Only the user's choice: activated is not raised when ShowCodePage sets the box.
  connect(CodePageBox, &QComboBox::activated, this, [this](int index) {
    const auto position = static_cast<std::size_t>(index);
    emit CodePageChosen(position < tagread::kCodePageNames.size()
                            ? tagread::CodePageChoice::Fixed(*tagread::CodePage::Find(tagread::kCodePageNames[position]))
                            : tagread::CodePageChoice::Automatic());
  });
}

InspectorWindow::~InspectorWindow() {
  DropJob(Job);
  DropJob(UnfoldJob);
  // The views let go of the layout before it ends.
  Tree->setModel(nullptr);
}

void InspectorWindow::Clear() {
  // A layout still running is dropped: its thread stops soon, alone, and frees it.
  DropJob(Job);
  DropJob(UnfoldJob);
  UnfoldNode = nullptr;
  JobPoll->stop();
  LayoutProgress->hide();
  PendingRow = -1;
  AfterLayout = nullptr;
  FindingRows.clear();
  Model->SetRoot(nullptr);
  Unfolded.clear();
  Expansions.clear();
  Hex->SetBytes({});
  ShowNode(nullptr);
  FindingList->clear();
  Players->Clear();
  ChangeNotice->hide();
  LayOutAgainButton->hide();
  Loaded.reset();
  LoadedPath.clear();
  Rows = nullptr;
  RowPlaces = {};
  setWindowTitle(QStringLiteral("Inspector"));
  ValueText->setPlaceholderText(NothingLoadedText());
}

void InspectorWindow::ShowFile(const std::string& path, const tagread::RecordList& records, tagread::CodePage page) {
  Clear();
  LoadedPath = path;
  LaidOutPage = page;
  Rows = &records;
  setWindowTitle(InspectorTitle(path));
  try {
    // Read at each load, as the list reads them; the names of the layout shown stay alive
    // until the new layout takes its place.
    PendingNames = taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
    // Without the list a frame is shown without its declared name.
    if (!PendingNames) PendingNames = [](std::string_view) { return std::string_view(); };
    Job = StartLayoutJob(path, *PendingNames, page);
  } catch (const std::exception& error) {
    ValueText->setPlainText(QStringLiteral("The file cannot be laid out: %1").arg(QString::fromLocal8Bit(error.what())));
    return;
  }
  if (Job->WaitFor(LayoutMoment)) {
    TakeLayout();
    return;
  }
  ValueText->setPlaceholderText(QStringLiteral("The file is being laid out: its progress shows below."));
  ShowProgress();
  LayoutProgress->show();
  JobPoll->start();
}

void InspectorWindow::ShowProgress() {
  const LayoutJob* job = Job ? Job.get() : UnfoldJob.get();
  if (job == nullptr) return;
  const std::uint64_t total = job->Progress.BytesTotal;
  const std::uint64_t done = std::min(job->Progress.BytesDone.load(), total);
  LayoutProgress->setValue(total > 0 ? static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kProgressSteps) : 0);
  const QString doing = Job ? QStringLiteral("Laying out the file") : QStringLiteral("Unfolding");
  // One pass of arg(): "%p" is the bar's own, the percentage.
  LayoutProgress->setFormat(total > 0 ? QStringLiteral("%1: %2 of %3 (%p%)").arg(doing, DataSize(done), DataSize(total))
                                      : doing + QStringLiteral("..."));
}

bool InspectorWindow::LayingOut() const { return Job != nullptr || UnfoldJob != nullptr; }

void InspectorWindow::TakeLayout() {
  if (!Job || !Job->Done) return;
  const std::shared_ptr<LayoutJob> job = std::move(Job);
  JobPoll->stop();
  LayoutProgress->hide();
  try {
    switch (job->Failure) {
      case LayoutFailure::None:
        Loaded = std::make_shared<const taglayout::FileLayout>(std::move(*job->Laid));
        DeclaredNames = std::move(PendingNames);
        ShowLayout();
        break;
      case LayoutFailure::CannotOpen:
        ValueText->setPlainText(QStringLiteral("The file cannot be opened as a regular file."));
        break;
      case LayoutFailure::CannotMap:
        ValueText->setPlainText(QStringLiteral("The file cannot be mapped: %1").arg(QString::fromLocal8Bit(job->Error.c_str())));
        break;
      case LayoutFailure::OutOfMemory:
        ValueText->setPlainText(QStringLiteral("Not enough memory to lay out the file."));
        break;
      case LayoutFailure::Cancelled:  // only a dropped job is cancelled, and none is taken
        break;
    }
  } catch (const std::bad_alloc&) {
    Loaded.reset();
    Model->SetRoot(nullptr);
    ValueText->setPlainText(QStringLiteral("Not enough memory to show the layout."));
  }
}

void InspectorWindow::ShowLayout() {
  const taglayout::Layout& layout = Loaded->Layout;
  RowPlaces = ListRowPlaces(*Rows, layout);
  Model->SetRoot(&layout.Root);
  FitNumberColumns();
  Hex->SetBytes(Loaded->Mapping.Bytes());
  ShowFindings();
  Tree->expand(Model->index(0, 0));
  Players->ShowFile(LoadedPath, Loaded);
  ValueText->setPlaceholderText(QStringLiteral("Select a node in the tree, or a byte in the hex view."));
  NoticeCut();
  if (AfterLayout) std::exchange(AfterLayout, nullptr)();
  if (PendingRow >= 0) SelectRow(std::exchange(PendingRow, -1));
}

void InspectorWindow::FitNumberColumns() {
  if (!Loaded) return;
  const std::uint64_t largest = Loaded->Layout.Root.Length;
  const QFontMetrics metrics(Tree->font());
  // The room a cell leaves around its text, as the default widths leave it.
  const int margin = 3 * metrics.horizontalAdvance(QLatin1Char('0'));
  const auto fit = [&](LayoutTreeModel::Column column, const QString& widest) {
    const int index = static_cast<int>(column);
    Tree->setColumnWidth(index, std::max(Tree->columnWidth(index), metrics.horizontalAdvance(widest) + margin));
  };
  fit(LayoutTreeModel::Column::Offset, Model->OffsetText(largest));
  fit(LayoutTreeModel::Column::Length, QString::number(largest));
}

void InspectorWindow::ShowFindings() {
  // Faults and warnings about the file first; the notes about how the list reads it apart.
  const auto& findings = Loaded->Layout.Findings;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].Level == taglayout::Severity::Note) continue;
    FindingList->addItem(FindingLine(findings[i]));
    FindingRows.push_back(static_cast<int>(i));
  }
  bool headed = false;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].Level != taglayout::Severity::Note) continue;
    if (!headed) {
      auto* heading = new QListWidgetItem(QStringLiteral("Notes on how the list reads this file:"));
      heading->setFlags(Qt::NoItemFlags);
      FindingList->addItem(heading);
      FindingRows.push_back(-1);
      headed = true;
    }
    FindingList->addItem(FindingLine(findings[i]));
    FindingRows.push_back(static_cast<int>(i));
  }
}

// Only shows the notice; hiding it is left to Clear. It can also arrive late from the event queue,
// after the file was let go, hence the test for Loaded.
void InspectorWindow::NoticeCut() {
  if (!Loaded || !Loaded->Mapping.Cut()) return;
  ChangeNotice->show();
  LayOutAgainButton->show();
}

void InspectorWindow::SelectFindingsNode() {
  const QList<QListWidgetItem*> chosen = FindingList->selectedItems();
  if (!Loaded || chosen.isEmpty()) return;
  // A row is a finding, or the heading of the notes (-1).
  const int row = FindingList->row(chosen.first());
  if (row < 0 || static_cast<std::size_t>(row) >= FindingRows.size() || FindingRows[row] < 0) return;
  SelectNode(Loaded->Layout.Findings[static_cast<std::size_t>(FindingRows[row])].NodePath);
}

void InspectorWindow::SelectRow(int row) {
  if (Job) {
    PendingRow = row;
    return;
  }
  if (!Loaded || row < 0 || static_cast<std::size_t>(row) >= RowPlaces.RowCount()) return;
  SelectNode(RowNodePath(Loaded->Layout, RowPlaces.OffsetOf(static_cast<std::size_t>(row))));
}

// A path that leads to no row changes nothing. Setting the current row raises currentChanged,
// which fills the panes; when the row is already current, nothing is raised and the tree only
// scrolls to it.
void InspectorWindow::SelectNode(std::span<const std::size_t> nodePath) {
  const QModelIndex index = Model->IndexOfPath(nodePath);
  if (!index.isValid()) return;
  Tree->setCurrentIndex(index);
  Tree->scrollTo(index);
}

const taglayout::LayoutNode* InspectorWindow::SelectedNode() const {
  const QModelIndex current = Tree->currentIndex();
  return Tree->selectionModel()->isSelected(current) ? Model->NodeOf(current) : nullptr;
}

void InspectorWindow::ShowNode(const taglayout::LayoutNode* node) {
  SaveButton->setEnabled(node != nullptr);
  if (node == nullptr) {
    Hex->Highlight(0, 0);
    ValueText->clear();
  } else {
    Hex->Highlight(node->Offset, node->Length);
    ValueText->setPlainText(NodeDescription(*node, RowShowing(*node)));
  }
  // Called for no node as well, so the last node's picture and caption do not stay behind.
  ShowPicture(node);
}

void InspectorWindow::ShowCodePage(tagread::CodePageChoice choice, charsetguess::ResolvedCodePage shown) {
  CodePageBox->setCurrentIndex(choice.Auto ? static_cast<int>(tagread::kCodePageNames.size())
                                           : static_cast<int>(choice.Page.Position()));
  CodePageShown->setText(QStringLiteral("shown as %1").arg(QString::fromStdString(charsetguess::CodePageLabel(shown))));
  if ((Loaded || Job) && shown.Page != LaidOutPage) {
    LayOutAgain(shown.Page);
  } else if (const taglayout::LayoutNode* node = SelectedNode()) {
    ValueText->setPlainText(NodeDescription(*node, RowShowing(*node)));
  }
}

void InspectorWindow::LayOutAgain(tagread::CodePage page) {
  // The tree keeps its shape in every page, so its rows are found again by their paths.
  std::vector<std::vector<std::size_t>> expanded;
  CollectExpanded(*Tree, Model->index(0, 0), expanded);
  const QModelIndex current = Tree->currentIndex();
  const std::vector<std::size_t> selected = PathOf(current);
  const int treeTop = Tree->verticalScrollBar()->value();
  const std::uint64_t hexTop = Hex->TopLine();
  const std::string path = LoadedPath;
  const tagread::RecordList& records = *Rows;
  const int row = PendingRow;

  // Restored once the new layout is shown, now or when its thread is done.
  std::function<void()> restore = [this, expanded, hadCurrent = current.isValid(), selected, treeTop, hexTop] {
    for (const std::vector<std::size_t>& open : expanded) Tree->expand(Model->IndexOfPath(open));
    if (hadCurrent) Tree->setCurrentIndex(Model->IndexOfPath(selected));
    Tree->doItemsLayout();
    Tree->verticalScrollBar()->setValue(treeTop);
    Hex->ScrollToLine(hexTop);
  };
  ShowFile(path, records, page);
  if (Job) {
    AfterLayout = std::move(restore);
    PendingRow = row;
  } else if (Loaded) {
    restore();
  }
}

const tagread::TagRecord* InspectorWindow::RowShowing(const taglayout::LayoutNode& node) const {
  if (Rows == nullptr || (node.Kind != taglayout::NodeKind::Frame && node.Kind != taglayout::NodeKind::Field)) return nullptr;
  const std::optional<std::size_t> row = RowPlaces.RowAt(node.Offset);
  return row ? &(*Rows)[*row] : nullptr;
}

void InspectorWindow::ShowPicture(const taglayout::LayoutNode* selected) {
  Preview->clear();
  PictureCaption->clear();
  const taglayout::LayoutNode* node = PictureNodeOf(selected);
  if (node == nullptr || !node->Picture) return;
  QString caption = PictureText(*node->Picture);
  const QImage image = PreviewImage(node->DecodedBytes.empty() ? node->Bytes : std::span<const std::uint8_t>(node->DecodedBytes));
  if (image.isNull()) {
    caption += QStringLiteral("; it cannot be shown");
  } else {
    Preview->setPixmap(QPixmap::fromImage(image));
  }
  PictureCaption->setText(caption);
  NoticeCut();
}

bool InspectorWindow::RefuseCutFile() {
  if (!Loaded || !Loaded->Mapping.Cut()) return false;
  NoticeCut();
  Prompts.ShowMessage(this, QStringLiteral("The file changed while it was shown: lay it out again to save its bytes."));
  return true;
}

void InspectorWindow::ExpandFolded(const QModelIndex& index) {
  const taglayout::LayoutNode* node = Model->NodeOf(index);
  const taglayout::LayoutNode* parent = Model->NodeOf(index.parent());
  if (!Loaded || node == nullptr || parent == nullptr || node->Kind != taglayout::NodeKind::More) return;
  // Where the node stands in its own layout: given when it was unfolded itself, else among
  // its parent's children, in the layout of the nearest unfolded row above it.
  FoldOrigin origin{parent, 0, {}};
  if (const auto unfolded = Unfolded.find(node); unfolded != Unfolded.end()) {
    origin = unfolded->second;
  } else {
    origin.Index = static_cast<std::size_t>(node - parent->Children.data());
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
      if (const auto found = Unfolded.find(Model->NodeOf(above)); found != Unfolded.end()) {
        origin.Windows = found->second.Windows;
        break;
      }
    }
  }
  if (UnfoldJob || origin.Index >= origin.Parent->Children.size() || &origin.Parent->Children[origin.Index] != node) return;
  try {
    const std::optional<taglayout::FoldedRun> run = taglayout::FoldedRunAt(*origin.Parent, origin.Index, origin.Windows);
    if (!run) return;
    UnfoldJob = StartUnfoldJob(Loaded, *DeclaredNames, LaidOutPage, *run);
  } catch (const std::exception& error) {
    Prompts.ShowMessage(this, QStringLiteral("The nodes cannot be unfolded: %1").arg(QString::fromLocal8Bit(error.what())));
    return;
  }
  UnfoldRow = index;
  UnfoldNode = node;
  if (UnfoldJob->WaitFor(LayoutMoment)) {
    TakeUnfolded();
    return;
  }
  ShowProgress();
  LayoutProgress->show();
  JobPoll->start();
}

void InspectorWindow::TakeUnfolded() {
  if (!UnfoldJob || !UnfoldJob->Done) return;
  const std::shared_ptr<LayoutJob> job = std::move(UnfoldJob);
  if (!Job) {
    JobPoll->stop();
    LayoutProgress->hide();
  }
  // The row must still show the node it was asked for: a load or another unfolding may have
  // changed the rows meanwhile.
  const QModelIndex row = UnfoldRow;
  if (!row.isValid() || Model->NodeOf(row) != std::exchange(UnfoldNode, nullptr)) return;
  if (job->Failure == LayoutFailure::OutOfMemory) {
    Prompts.ShowMessage(this, QStringLiteral("Not enough memory to unfold the nodes."));
    return;
  }
  if (!job->Unfolded) return;
  try {
    const taglayout::Expansion& kept = Expansions.emplace_back(std::move(*job->Unfolded));
    const taglayout::LayoutNode* expandedParent = taglayout::NodeAt(kept.Whole.Root, kept.ParentPath);
    std::vector<const taglayout::LayoutNode*> nodes;
    for (std::size_t i = kept.Begin; i < kept.End; ++i) {
      nodes.push_back(&expandedParent->Children[i]);
      Unfolded.emplace(nodes.back(), FoldOrigin{expandedParent, i, kept.Windows});
    }
    const QModelIndex parent = row.parent();
    const int at = row.row();
    Model->ReplaceRow(parent, at, nodes);
    Tree->setCurrentIndex(Model->index(at, 0, parent));
  } catch (const std::bad_alloc&) {
    Prompts.ShowMessage(this, QStringLiteral("Not enough memory to unfold the nodes."));
  }
  NoticeCut();
}

void InspectorWindow::OnSaveBytes() {
  const taglayout::LayoutNode* node = SelectedNode();
  if (node == nullptr || RefuseCutFile()) return;
  // Held through the dialog and the write: a load meanwhile lets the window's layout go,
  // not this.
  const std::shared_ptr<const taglayout::FileLayout> layout = Loaded;
  const std::span<const std::uint8_t> bytes = node->Bytes;
  try {
    const std::optional<std::string> chosen = AskSaveBytesPath(*node);
    if (!chosen) return;
    // Written straight from the mapping. Bytes that a cut took read as zeros, and zeros
    // must not be saved as the file's: a cut seen before the written file takes the chosen
    // one's place leaves the chosen one as it was.
    const bool written = WriteChosenFile(Prompts, *chosen, bytes, [&layout] { return !layout->Mapping.Cut(); });
    if (!written && layout->Mapping.Cut())
      Prompts.ShowMessage(this, QStringLiteral("The file changed while it was shown: lay it out again to save its bytes."));
  } catch (const std::system_error& error) {
    Prompts.ShowMessage(this, QStringLiteral("The bytes could not be saved: %1").arg(QString::fromLocal8Bit(error.what())));
  } catch (const std::bad_alloc&) {
    Prompts.ShowMessage(this, QStringLiteral("Not enough memory to save the bytes."));
  }
  NoticeCut();
}

std::optional<std::string> InspectorWindow::AskSaveBytesPath(const taglayout::LayoutNode& node) {
  const NodeSaveChoice offered = SaveChoiceFor(node);
  const std::optional<std::string> chosen = Prompts.AskSavePathNamed(
      this, offered.Choice, SaveFolder.empty() ? FolderOf(LoadedPath) : SaveFolder, offered.SuggestedName);
  if (chosen) SaveFolder = FolderOf(*chosen);
  return chosen;
}

void InspectorWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Until this is set SaveRect writes nothing, so a window never shown leaves the stored rectangle
  // alone.
  ShownOnce = true;
  if (Placement != nullptr) Placement->Shown();
}

// A filter sees the event before the widget does, so a direct call would come ahead of the paint;
// queued, it runs once control is back in the event loop. Once the notice is up, paints queue no
// more calls. The event is passed on in either case.
bool InspectorWindow::eventFilter(QObject* watched, QEvent* event) {
  // The hex view reads the mapping as it paints; a cut that the paint met is told after it.
  if (watched == Hex->viewport() && event->type() == QEvent::Paint && ChangeNotice->isHidden())
    QMetaObject::invokeMethod(this, &InspectorWindow::NoticeCut, Qt::QueuedConnection);
  return QDialog::eventFilter(watched, event);
}

void InspectorWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Another program may have cut the file while the user was elsewhere.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) NoticeCut();
}

void InspectorWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptCopyOfLocalFile(*event); }

void InspectorWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptCopyOfLocalFile(*event); }

void InspectorWindow::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = FirstLocalPath(event->mimeData());
  if (!path) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  emit FileDropped(*path);
}

void InspectorWindow::done(int result) {
  Clear();
  // A large layout is many small blocks; freed, they stay with the process until trimmed.
  malloc_trim(0);
  QDialog::done(result);
}

void InspectorWindow::SaveRect() {
  if (PlacesWindows && ShownOnce) Settings.SaveRect(kInspectorWindowSection, OuterRect(*this));
}

}  // namespace viewer
