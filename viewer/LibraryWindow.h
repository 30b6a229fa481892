// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CodePageChoice.h"
#include "LayoutNode.h"
#include "LibraryReport.h"
#include "LibraryTextPages.h"
#include "SettingsFile.h"
#include "UserPrompts.h"

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace viewer {

class FramePlacement;
class LibraryScanJob;
class LibraryTableModel;

inline constexpr std::string_view kLibraryWindowSection = "LibraryWindow";

// A whole folder at a glance: a table of its files, read in the background, beside the
// report of what is wrong in them, kind by kind. Modeless; made when first opened.
class LibraryWindow : public QDialog {
  Q_OBJECT

 public:
  // Restores the rectangle of "LibraryWindow" (placesWindows as for the main window).
  LibraryWindow(QWidget* owner, SettingsFile& settings, UserPrompts& prompts, bool placesWindows);
  ~LibraryWindow() override;

  // Walks the folder (file-system bytes) and scans its files, the table filling as they
  // are read; a scan under way is cancelled first.
  void ShowFolder(const std::string& folder);

  // The folder scanned again: files whose size and modification time are unchanged keep
  // their summaries, new and changed ones are read, gone ones leave.
  void Reread();

  // Ends the scan after the files being read; what was read stays.
  void CancelScan();

  // Shows only the files with a finding of kind (every file for an empty one), as choosing
  // it in the report does.
  void ChooseKind(const std::string& kind);

  // The two files chosen in the table compared, in a window of its own.
  void CompareChosen();

  // True while a scan runs.
  bool Scanning() const;

  // The code page the texts are shown in; under Auto one guess for each folder, over the
  // texts of all its files. A change reads the folder's texts again.
  void ShowCodePage(tagread::CodePageChoice choice);

  // Writes the rectangle to "LibraryWindow" once the window has been shown in this run.
  void SaveRect();

  // The widgets, read by tests.
  QLabel* FolderLabel = nullptr;
  QLineEdit* FilterEdit = nullptr;
  QTableView* Table = nullptr;
  QListWidget* ReportList = nullptr;   // row 0 is every file, then each kind, worst first
  QListWidget* FindingList = nullptr;  // the current file's findings
  QProgressBar* Progress = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* RereadButton = nullptr;
  QPushButton* CompareButton = nullptr;
  QLabel* StatusLabel = nullptr;
  // The page the current file's texts are shown in, and why.
  QLabel* CodePageLabel = nullptr;
  // Shown once a watched folder changed after the scan, until the next one.
  QLabel* ChangeNotice = nullptr;
  QPlainTextEdit* DiffText = nullptr;  // once a comparison was shown
  LibraryTableModel* Model = nullptr;

 signals:
  // A file chosen in the table (double-click or Return): to be loaded as a drop is.
  void FileChosen(const std::string& path);
  // A finding chosen: the inspector for the file, at the finding's node.
  void FindingChosen(const std::string& path, const std::vector<std::size_t>& nodePath);
  // The scan ended, whole or cancelled.
  void ScanEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void StartScan(std::vector<libraryscan::FileSummary> known);
  void TakeScanned();
  void OnScanFinished(bool cancelled);
  void ShowReport();
  void WatchFolders(const std::vector<std::string>& folders);
  void ShowFindings();
  void ShowFilePage();
  std::vector<std::string> ChosenPaths() const;

  SettingsFile& Settings;
  UserPrompts& Prompts;
  const bool PlacesWindows;
  FramePlacement* Placement = nullptr;
  bool ShownOnce = false;
  std::string Folder;
  std::unique_ptr<LibraryScanJob> Job;
  // The folders of the last scan, told of changes by the system (no polling).
  QFileSystemWatcher* Watcher = nullptr;
  std::uint64_t ScanNumber = 0;  // of the scan that Job runs
  tagread::CodePageChoice TextChoice;
  // Under Auto, the page of each folder whose files are shown, by folder.
  std::unordered_map<std::string, FolderPage> FolderPages;
  libraryscan::LibraryReport Report;
  std::string ChosenKind;
  // The current file's findings, laid out when it became current.
  std::string FindingsPath;
  std::vector<taglayout::Finding> Findings;
};

}  // namespace viewer
