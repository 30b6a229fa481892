#include "MainDialog.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "AppIcon.h"
#include "DialogUnits.h"
#include "FrameExport.h"
#include "WindowGeometry.h"
#include "ui_MainWindow.h"

namespace viewer {
namespace {

constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The first URL of a drop that names a file on this machine, as file-system bytes: the
// percent-decoded path, so names that are not UTF-8 arrive intact.
std::optional<std::string> FirstLocalPath(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) continue;
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.isEmpty()) return path.toStdString();
  }
  return std::nullopt;
}

// Drops offer a copy of a file on this machine, never a move.
void AcceptCopyOfLocalFile(QDragMoveEvent& event) {
  if (!FirstLocalPath(event.mimeData())) return;
  event.setDropAction(Qt::CopyAction);
  event.accept();
}

}  // namespace

MainWindowLayout LayoutFor(const QSize& client) {
  return {QRect(10, 40, client.width() - 20, client.height() - 50),
          QRect(185, 8, client.width() - 205, 24)};
}

MainDialog::MainDialog(SettingsFile& settings, UserPrompts& prompts, bool placesWindows)
    : QDialog(nullptr, kMainWindowFlags),
      Template(std::make_unique<Ui::MainWindowTemplate>()),
      Settings(settings),
      Prompts(prompts),
      PlacesWindows(placesWindows) {
  Template->setupUi(this);
  ConvertTemplateToPixels(*this);
  OpenButton = Template->OpenButton;
  TagList = Template->TagList;
  PathEdit = Template->PathEdit;
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  if (PlacesWindows) Restored = Settings.StoredRect(kMainWindowSection);
  if (Restored) PlaceBeforeShow(*this, *Restored);

  SettingWnd = new SettingDialog(this, Settings, PlacesWindows);
  SettingWnd->hide();

  Model = new RecordTableModel(Records, this);
  TagList->setModel(Model);
  QHeaderView* header = TagList->header();
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
    TagList->setColumnWidth(column, kColumnWidths[column]);

  Initialized = true;
  TagList->setGeometry(LayoutFor(size()).List);
  if (PlacesWindows && !Restored) CentreInWorkArea();
  FramePending = PlacesWindows;

  TagList->viewport()->installEventFilter(this);
  connect(OpenButton, &QPushButton::clicked, this, &MainDialog::OnOpenFile);
}

MainDialog::~MainDialog() {
  // Records ends before the base class hides the list, which would still read them.
  TagList->setModel(nullptr);
}

void MainDialog::CentreInWorkArea() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  // The frame is not known yet: centre the client now and move by half the frame later.
  const QRect area = shown->availableGeometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void MainDialog::TakeFrameOffOnce() {
  if (!FramePending || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;
  FramePending = false;
  if (Restored) {
    // Only the list follows this size change; the path field waits for the user's first.
    TakingFrameOff = true;
    resize(Restored->Right - Restored->Left - frame.left() - frame.right(),
           Restored->Bottom - Restored->Top - frame.top() - frame.bottom());
    TakingFrameOff = false;
  } else {
    move(x() - (frame.left() + frame.right()) / 2, y() - (frame.top() + frame.bottom()) / 2);
  }
}

void MainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  TakeFrameOffOnce();
}

void MainDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  TakeFrameOffOnce();
}

void MainDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!Initialized) return;
  const MainWindowLayout layout = LayoutFor(size());
  // The list always fits the client, also when the frame is taken off at the first show.
  TagList->setGeometry(layout.List);
  // The path field keeps its template place until the user first changes the size: Qt's
  // resize at the first show and the frame correction are no such change.
  const bool changed = event->oldSize().isValid() && event->oldSize() != event->size();
  if (changed && !TakingFrameOff) PathEdit->setGeometry(layout.PathField);
}

void MainDialog::done(int result) {
  if (!Ended) {
    Ended = true;
    if (SettingWnd != nullptr) SettingWnd->SaveRect();
    if (PlacesWindows) Settings.SaveRect(kMainWindowSection, OuterRect(*this));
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
  QMetaObject::invokeMethod(this, [this, dropped = *path] { LoadFile(dropped); }, Qt::QueuedConnection);
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TagList->viewport() && event->type() == QEvent::ContextMenu) {
    OnListRightClick(static_cast<const QContextMenuEvent&>(*event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

int MainDialog::SelectedRow() const {
  const QModelIndexList rows = TagList->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  const int row = rows.first().row();
  return row >= 0 && static_cast<std::size_t>(row) < Records.size() ? row : -1;
}

void MainDialog::OnListRightClick(const QContextMenuEvent& event) {
  // The menu key raises the event too; the menu belongs to the mouse.
  if (event.reason() != QContextMenuEvent::Mouse) return;
  // A click below the last row deselects, as the press on empty space does.
  if (!TagList->indexAt(event.pos()).isValid()) {
    TagList->clearSelection();
    return;
  }
  const int row = SelectedRow();
  if (row < 0 || !tagread::CanOutput(Records[static_cast<std::size_t>(row)])) return;
  if (Prompts.ChooseOutputFromMenu(this, event.globalPos())) OnOutput();
}

}  // namespace viewer
