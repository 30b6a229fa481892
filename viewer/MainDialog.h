#pragma once

#include <QDialog>
#include <QRect>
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
  // was read is still listed. path is file-system bytes.
  void LoadFile(const std::string& path);

  // "Open File...": the open dialog, then LoadFile.
  void OnOpenFile();

  // The popup menu's Output command: saves the selected frame's body to a chosen file.
  void OnOutput();

  // Every normal end passes here: the settings window's rectangle is saved, then this one's.
  void done(int result) override;

  // The records of the last load; row i of TagList shows record i. Only LoadFile changes them.
  tagread::RecordList Records;

  // The path of the last load as given, shown in PathEdit once the load has ended.
  std::string PathText;

  // How a load opens its file; tests put read faults in here.
  tagread::InputFileOpener Opener = tagread::OpenInputFile;

  // The widgets of the window's template, read by tests.
  QPushButton* OpenButton = nullptr;
  QTreeView* TagList = nullptr;
  QLineEdit* PathEdit = nullptr;
  SettingDialog* SettingWnd = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnListRightClick(const QContextMenuEvent& event);
  // Takes its own copy of the record, which a load during the save dialog cannot free.
  void OutputRecord(tagread::TagRecord record);
  int SelectedRow() const;
  void TakeFrameOffOnce();
  void CentreInWorkArea();

  std::unique_ptr<Ui::MainWindowTemplate> Template;
  SettingsFile& Settings;
  UserPrompts& Prompts;
  const bool PlacesWindows;
  RecordTableModel* Model = nullptr;
  bool Initialized = false;
  bool Ended = false;
  // The restored rectangle, or the centring, waits for the frame to be known.
  std::optional<WindowRect> Restored;
  bool FramePending = false;
  bool TakingFrameOff = false;
};

}  // namespace viewer
