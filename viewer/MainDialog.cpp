// SPDX-License-Identifier: MIT
#include "MainDialog.h"
#include "LibraryWindow.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>
#include <QShortcut>
#include <QUrl>

#include "AppIcon.h"
#include "CodePageBar.h"
#include "CodePageSetting.h"
#include "CutCellDelegate.h"
#include "DialogUnits.h"
#include "DroppedFile.h"
#include "FramePlacement.h"
#include "FrameExport.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"
#include "ui_MainWindow.h"

namespace viewer {
namespace {

constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

MainWindowLayout LayoutFor(const QSize& client, bool showsPageBar) {
  constexpr int kBarHeight = 24;
  constexpr int kBarGap = 6;
  const int barTake = showsPageBar ? kBarHeight + kBarGap : 0;
  return {QRect(10, 40, client.width() - 20, client.height() - 50 - barTake),
          QRect(185, 8, client.width() - 205, 24),
          QRect(10, client.height() - 10 - kBarHeight, client.width() - 20, kBarHeight)};
}

MainDialog::MainDialog(SettingsFile& settings, UserPrompts& prompts, bool placesWindows)
    : QDialog(nullptr, kMainWindowFlags),
      Template(std::make_unique<Ui::MainWindowTemplate>()),
      Settings(settings),
      Prompts(prompts),
      PlacesWindows(placesWindows) {
  TextChoice = StoredCodePageChoice(Settings);
  // A page chosen in an earlier run is said from the start, before any file is loaded.
  if (!TextChoice.Auto) ShownPage.Page = TextChoice.Page;
  Template->setupUi(this);
  ConvertTemplateToPixels(*this);
  OpenButton = Template->OpenButton;
  TagList = Template->TagList;
  PathEdit = Template->PathEdit;
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setMinimumSize(kMinimumClientSize);

  // Restored before the settings window is made, which takes its default place from here.
  if (PlacesWindows) Placement = new FramePlacement(*this, Settings.StoredRect(kMainWindowSection));

  HiddenSettingWindow = new SettingDialog(this, Settings, PlacesWindows);
  HiddenSettingWindow->hide();

  Model = new RecordTableModel(Records, this);
  TagList->setModel(Model);
  QHeaderView* header = TagList->header();
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
    TagList->setColumnWidth(column, kColumnWidths[column]);
  TagList->setItemDelegate(new CutCellDelegate(TagList));
  NoTagNotice = new QLabel(QStringLiteral("No ID3v1 or ID3v2 tag in this file: it is not an MP3 file, or one without tags."),
                           TagList->viewport());
  NoTagNotice->setWordWrap(true);
  NoTagNotice->setAlignment(Qt::AlignCenter);
  NoTagNotice->hide();
  PageBar = new CodePageBar(this);
  connect(PageBar, &CodePageBar::Latin1Chosen, this, [this] { ChooseCodePage(tagread::CodePageChoice()); });

  Initialized = true;
  ShowPageInUse();
  if (Placement != nullptr) Placement->CentreUnlessRestored();

  TagList->installEventFilter(this);
  TagList->viewport()->installEventFilter(this);
  connect(OpenButton, &QPushButton::clicked, this, &MainDialog::OnOpenFile);
  // Return belongs to the default button, so only a double-click opens the inspector.
  connect(TagList, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { OpenInspector(index.row()); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this), &QShortcut::activated, this,
          [this] { OpenInspector(SelectedRow()); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
          &MainDialog::OnOpenLibrary);
  connect(TagList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (Inspector != nullptr && Inspector->isVisible()) Inspector->SelectRow(SelectedRow());
  });
}

MainDialog::~MainDialog() {
  // Records ends before the base class hides the list, which would still read them.
  TagList->setModel(nullptr);
}

void MainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Placement != nullptr) Placement->Shown();
}

void MainDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!Initialized) return;
  const MainWindowLayout layout = LayoutFor(size());
  // The list always fits the client, also when the frame is taken off at the first show.
  LayOutList();
  // The path field keeps its template place until the user first changes the size: Qt's
  // resize at the first show and the frame correction are no such change.
  const bool changed = event->oldSize().isValid() && event->oldSize() != event->size();
  if (changed && (Placement == nullptr || !Placement->Correcting())) PathEdit->setGeometry(layout.PathField);
}

void MainDialog::LayOutList() {
  const MainWindowLayout layout = LayoutFor(size(), !PageBar->isHidden());
  TagList->setGeometry(layout.List);
  PageBar->setGeometry(layout.PageBar);
}

void MainDialog::done(int result) {
  if (!Ended) {
    Ended = true;
    if (HiddenSettingWindow != nullptr) HiddenSettingWindow->SaveRect();
    if (PlacesWindows) Settings.SaveRect(kMainWindowSection, OuterRect(*this));
    if (Inspector != nullptr) Inspector->SaveRect();
    if (LibraryView != nullptr) LibraryView->SaveRect();
  }
  QDialog::done(result);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) { AcceptCopyOfLocalFile(*event); }

void MainDialog::dragMoveEvent(QDragMoveEvent* event) { AcceptCopyOfLocalFile(*event); }

void MainDialog::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = FirstLocalPath(event->mimeData());
  if (!path) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The drag source waits for the drop to finish; the load, with its box, comes after it.
  LoadSoon(*path);
}

void MainDialog::LoadSoon(const std::string& path) {
  QMetaObject::invokeMethod(this, [this, path] { LoadFile(path); }, Qt::QueuedConnection);
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  const bool onList = watched == TagList || watched == TagList->viewport();
  if (onList && event->type() == QEvent::ContextMenu) {
    const auto& menuEvent = static_cast<const QContextMenuEvent&>(*event);
    // The Menu key reaches the list itself, a click its viewport.
    if (menuEvent.reason() == QContextMenuEvent::Keyboard) {
      OnKeyboardMenu();
    } else {
      OnListRightClick(menuEvent);
    }
    return true;
  }
  if (watched == TagList->viewport() && event->type() == QEvent::Resize)
    NoTagNotice->setGeometry(TagList->viewport()->rect().adjusted(10, 10, -10, -10));
  if (watched == TagList && event->type() == QEvent::KeyPress && OnListKey(static_cast<const QKeyEvent&>(*event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

int MainDialog::SelectedRow() const {
  const QModelIndexList rows = TagList->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  const int row = rows.first().row();
  return row >= 0 && static_cast<std::size_t>(row) < Records.size() ? row : -1;
}

void MainDialog::OnListRightClick(const QContextMenuEvent& event) {
  // A click below the last row deselects, as the press on empty space does.
  if (!TagList->indexAt(event.pos()).isValid()) {
    TagList->clearSelection();
    return;
  }
  OfferOutputMenu(SelectedRow(), event.globalPos());
}

void MainDialog::OfferOutputMenu(int row, const QPoint& screenPoint) {
  if (row < 0 || !tagread::CanOutput(Records[static_cast<std::size_t>(row)])) return;
  if (Prompts.ChooseOutputFromMenu(this, screenPoint)) OnOutput();
}

}  // namespace viewer
