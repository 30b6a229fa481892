// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordTableModel.h"
#include "SettingDialog.h"
#include "SettingsFile.h"
#include "ByteTexts.h"
#include "CodePageChoice.h"
#include "CodePageGuess.h"
#include "InputFile.h"
#include "InspectorWindow.h"
#include "TagRecord.h"
#include "UserPrompts.h"

class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace Ui {
class MainWindowTemplate;
}

namespace viewer {

class CodePageBar;
class FramePlacement;
class LibraryWindow;

// Where the list and the path field go for a client size, and the code-page bar below the
// list when it is shown, which takes its height from the list. Extents are not bounded below.
struct MainWindowLayout {
  QRect List;
  QRect PathField;
  QRect PageBar;
};
MainWindowLayout LayoutFor(const QSize& client, bool showsPageBar = false);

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

  // Double-click on a row and Ctrl+I: the inspector for the loaded file with the row's node
  // selected (none for row -1). It is made at its first opening.
  void OpenInspector(int row);

  // The inspector's code-page choice: kept under [Text] CodePage, and the list and the
  // inspector shown again in the new page at once, their selection and scroll kept.
  void ChooseCodePage(tagread::CodePageChoice choice);

  // The library window for the folder (file-system bytes), made at its first opening.
  void OpenLibrary(const std::string& folder);
  // Ctrl+L: the folder dialog, then OpenLibrary.
  void OnOpenLibrary();
  // A finding chosen in the library: its file loaded, and the inspector at the node.
  void ShowFinding(const std::string& path, const std::vector<std::size_t>& nodePath);
  // The library window; nullptr until first opened.
  LibraryWindow* Library() const { return LibraryView; }

  // Every normal end passes here: the settings window's rectangle is saved, then this one's,
  // then the inspector's and the library's.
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
  // Once opened; while shown it follows each load and the list's selection.
  InspectorWindow* Inspector = nullptr;
  // Below the list whenever the texts are shown in another page than ISO-8859-1.
  CodePageBar* PageBar = nullptr;
  LibraryWindow* LibraryView = nullptr;  // once opened
  // In the list's empty viewport after a load that found no tag.
  QLabel* NoTagNotice = nullptr;

  // How the texts that files store byte for byte are shown, from the settings at start.
  tagread::CodePageChoice TextChoice;
  // The page the last load's texts are shown in, and whether a guess chose it.
  charsetguess::ResolvedCodePage ShownPage;

  // The list and the code-page bar for the client size and the page now shown.
  void LayOutList();
  // The bar says the page of the texts, or goes when it is ISO-8859-1.
  void ShowPageInUse();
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
  // The inspector takes each load while it is shown, and lets the file go while hidden.
  void InspectorFollowsLoad();
  // The loaded file read again for its byte-for-byte texts; false when it no longer gives
  // the rows it gave, or cannot be read.
  bool ReadByteTextsAgain();
  // The inspector, made at its first opening; its code-page choice comes to ChooseCodePage.
  InspectorWindow& TheInspector();

  std::unique_ptr<Ui::MainWindowTemplate> Template;
  SettingsFile& Settings;
  UserPrompts& Prompts;
  const bool PlacesWindows;
  RecordTableModel* Model = nullptr;
  // The last load's byte-for-byte texts, to show them again in another page; a load in
  // ISO-8859-1 does not keep them.
  tagread::ByteTextList ByteTexts;
  bool ByteTextsKept = false;
  bool Initialized = false;
  bool Ended = false;
  // Where the rectangle goes; nullptr where windows are not placed.
  FramePlacement* Placement = nullptr;
  // Where the last export went; the next save dialog starts there.
  std::string LastSaveFolder;
};

}  // namespace viewer
