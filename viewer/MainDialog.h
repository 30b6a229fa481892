#pragma once

#include <QDialog>
#include <QRect>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "RecordTableModel.h"
#include "SettingDialog.h"
#include "SettingsFile.h"
#include "InputFile.h"
#include "TagRecord.h"
#include "UserPrompts.h"

class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace Ui {
class MainWindowTemplate;
}

namespace viewer {

// Where the list and the path field go for a client size. Extents are not bounded below.
struct MainWindowLayout {
  QRect List;
  QRect PathField;
};
MainWindowLayout LayoutFor(const QSize& client);

// The list columns' widths in pixels, in column order.
inline constexpr int kColumnWidths[] = {200, 50, 50, 100, 500};

// The main window: the path of the loaded file, "Open File..." and the list of its tags.
class MainDialog : public QDialog {
  Q_OBJECT

 public:
  // placesWindows is false where the platform does not let a program place its windows
  // (Wayland): then no rectangle is restored or saved.
  MainDialog(SettingsFile& settings, UserPrompts& prompts, bool placesWindows = true);
  ~MainDialog() override;

  // Reads the file's tags into Records and the list; a failed read is reported and what
  // was read is still listed. The list shows its first row, none selected. path is
  // file-system bytes.
  void LoadFile(const std::string& path);

  // LoadFile once control is back in the event loop: after a drop has returned to its
  // source, or once the window runs, for the file named on the command line.
  void LoadSoon(const std::string& path);

  // "Open File...": the open dialog, then LoadFile.
  void OnOpenFile();

  // The popup menu's Output command: saves the selected frame's body to a chosen file.
  void OnOutput();

  // Every normal end passes here: the settings window's rectangle is saved, then this one's.
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The tests' one way in: tests/viewer/MainDialogAccess.h.
  friend class MainDialogAccess;

  // The records of the last load; row i of TagList shows record i. Only LoadFile changes them.
  tagread::RecordList Records;

  // The path of the last load as given, shown in PathEdit once the load has ended.
  std::string PathText;

  // How a load opens its file: the file itself here, a file with faults in the tests.
  tagread::InputFileOpener Opener = tagread::OpenInputFile;

  // The widgets of the window's template.
  QPushButton* OpenButton = nullptr;
  QTreeView* TagList = nullptr;
  QLineEdit* PathEdit = nullptr;
  // Made with this window and hidden at once; only its rectangle lives on.
  SettingDialog* HiddenSettingWindow = nullptr;

  void OnListRightClick(const QContextMenuEvent& event);
  // The Menu key and Shift+F10 open the popup menu at the selected row; Ctrl+C copies the
  // row. True when the key was one of these.
  bool OnListKey(const QKeyEvent& event);
  void OnKeyboardMenu();
  void CopySelectedRow() const;
  void OfferOutputMenu(int row, const QPoint& screenPoint);
  // Takes its own copy of the record, which a load during the save dialog cannot free.
  void OutputRecord(tagread::TagRecord record);
  int SelectedRow() const;
  void PlaceFrameOnce();
  void CentreInWorkArea();

  std::unique_ptr<Ui::MainWindowTemplate> Template;
  SettingsFile& Settings;
  UserPrompts& Prompts;
  const bool PlacesWindows;
  RecordTableModel* Model = nullptr;
  bool Initialized = false;
  bool Ended = false;
  // The restored rectangle, or the centring, waits for the frame to be known. A window
  // manager tells it shortly after the first show, with no event of its own, so it is looked
  // for a while and then no more: the window never moves once the user can move it.
  std::optional<WindowRect> Restored;
  bool FramePending = false;
  bool TakingFrameOff = false;
  QTimer FrameWait;
  int FrameChecksLeft = 0;
  // Where the last export went; the next save dialog starts there.
  std::string LastSaveFolder;
};

}  // namespace viewer
