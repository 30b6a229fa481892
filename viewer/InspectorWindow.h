// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CodePageChoice.h"
#include "CodePageGuess.h"
#include "FileLayout.h"
#include "ListRowNodes.h"
#include "SettingsFile.h"
#include "TagRecord.h"
#include "UserPrompts.h"
#include "ViewChoices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace viewer {

class FramePlacement;
class HexView;
class LayoutTreeModel;
class PlayersView;
struct LayoutJob;

inline constexpr std::string_view kInspectorWindowSection = "InspectorWindow";

// Every byte of the loaded file, explained: the layout's tree beside a hex view of the whole
// file, and below them the selected node's value in full, a picture's preview and the
// findings. Modeless; made when first opened, so it is never open at start.
class InspectorWindow : public QDialog {
  Q_OBJECT

 public:
  // Restores the rectangle of "InspectorWindow" (placesWindows as for the main window).
  InspectorWindow(QWidget* owner, SettingsFile& settings, UserPrompts& prompts, bool placesWindows);
  ~InspectorWindow() override;

  // Maps and lays out the file at path (file-system bytes); records are the list's rows of
  // the same file, which SelectRow selects by and the value pane quotes: they stay alive,
  // and change only in their texts, until the next call or Clear. A file that cannot be
  // mapped shows nothing but why.
  // Its texts stored byte for byte are shown in page. The layout runs on a thread of its
  // own: one done within a moment is shown before this returns, a longer one shows its
  // progress and is shown when done, unless another file or Clear came first.
  void ShowFile(const std::string& path, const tagread::RecordList& records, tagread::CodePage page);

  // Whether a layout, or the unfolding of a folded node, is still running for the window.
  bool LayingOut() const;

  // How long a layout or an unfolding is waited for before its progress shows.
  std::chrono::milliseconds LayoutMoment{150};

  // Lets the file go: nothing shown, nothing mapped.
  void Clear();

  // The code-page choice offered, and the page that the list's texts are shown in (a guess
  // named as one). A file shown in another page is laid out again in this one, its
  // selection, open rows and scroll positions kept.
  void ShowCodePage(tagread::CodePageChoice choice, charsetguess::ResolvedCodePage shown);

  // Selects the node of a list row: the frame of a frame row, the field of an ID3v1 row.
  void SelectRow(int row);

  // Selects the node at nodePath from the root and shows its bytes.
  void SelectNode(std::span<const std::size_t> nodePath);

  // The node selected in the tree; nullptr when none.
  const taglayout::LayoutNode* SelectedNode() const;

  // A folded node ("1,500 more frames") at index is replaced by the next thousand nodes it
  // stands for, laid out again from the bytes, and a folded node for the rest. Activating
  // the row (Enter, a double-click) does it. Like a layout it runs on a thread: shown at
  // once when quick, else when done, unless another file, Clear or a change of the rows
  // came first.
  void ExpandFolded(const QModelIndex& index);

  // "Save bytes...": the selected node's stored bytes to a chosen file.
  void OnSaveBytes();

  // Writes the rectangle to "InspectorWindow" once the window has been shown in this run.
  void SaveRect();

  // Closing lets the file go; the next opening lays out the file loaded then.
  void done(int result) override;

 signals:
  // The user chose another code page for the texts stored byte for byte.
  void CodePageChosen(tagread::CodePageChoice choice);
  // A file on this machine was dropped on the window: it is loaded as a drop on the main
  // window is. path is file-system bytes.
  void FileDropped(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widgets; tests reach them through tests/viewer/InspectorWindowAccess.h alone.
  friend class InspectorWindowAccess;
  QTreeView* Tree = nullptr;
  HexView* Hex = nullptr;
  QPlainTextEdit* ValueText = nullptr;
  QLabel* Preview = nullptr;
  QLabel* PictureCaption = nullptr;
  QListWidget* FindingList = nullptr;
  QPushButton* SaveButton = nullptr;
  // ISO-8859-1, each offered code page, then Auto, in this order.
  QComboBox* CodePageBox = nullptr;
  QLabel* CodePageShown = nullptr;
  // Shown once the file is seen cut short under its mapping (by another program), with the
  // button that lays it out again.
  QLabel* ChangeNotice = nullptr;
  QPushButton* LayOutAgainButton = nullptr;
  // What the players' libraries show, filled in the background.
  PlayersView* Players = nullptr;
  // The declared names of the layout shown, read at each load, and those of the layout
  // under way: its frames' names view into them.
  std::optional<taglayout::DeclaredNameLookup> DeclaredNames;
  std::optional<taglayout::DeclaredNameLookup> PendingNames;
  // Offsets in the tree as hex (checked, the default) or decimal, as left in the last run.
  QCheckBox* HexOffsetsBox = nullptr;
  // Shown while a layout takes longer than a moment: how many of the file's bytes it has laid out.
  QProgressBar* LayoutProgress = nullptr;

  // Shows the change notice when the mapping was cut.
  void NoticeCut();
  // For a file cut under its mapping: the notice, and a box saying that its bytes are not
  // saved. True when cut.
  bool RefuseCutFile();
  // The save dialog for the node, in the folder of the last save of this window (the
  // loaded file's at first), the name and type suggested for the node.
  std::optional<std::string> AskSaveBytesPath(const taglayout::LayoutNode& node);
  // How far the layout, else the unfolding, running has come.
  void ShowProgress();
  // Shows the layout of job when it is still the one asked for; drops it otherwise.
  void TakeLayout();
  void TakeUnfolded();
  void ShowLayout();
  // Widens the offset and length columns to the loaded file's largest number, so that none
  // is cut: a clipped number reads as another number.
  void FitNumberColumns();
  void ShowFindings();
  void ShowNode(const taglayout::LayoutNode* node);
  // The node of the finding the user selected.
  void SelectFindingsNode();
  void LayOutAgain(tagread::CodePage page);
  // The selected node's picture: its own, or a picture frame's image field's.
  void ShowPicture(const taglayout::LayoutNode* selected);
  // The list's row that shows the node: a frame, or an ID3v1 field; nullptr for any other.
  const tagread::TagRecord* RowShowing(const taglayout::LayoutNode& node) const;

  SettingsFile& Settings;
  ViewChoices Choices;
  UserPrompts& Prompts;
  const bool PlacesWindows;
  FramePlacement* Placement = nullptr;
  bool ShownOnce = false;
  LayoutTreeModel* Model = nullptr;
  // Shared with a save in progress, whose dialog a new load may overtake.
  std::shared_ptr<const taglayout::FileLayout> Loaded;
  std::string LoadedPath;
  // Where the last Save bytes went in this run.
  std::string SaveFolder;
  tagread::CodePage LaidOutPage;
  const tagread::RecordList* Rows = nullptr;
  ListRowPlaces RowPlaces;
  // The layout running, shared with its thread, which may outlive the window; a timer looks
  // for its end. What to select once it is shown.
  std::shared_ptr<LayoutJob> Job;
  QTimer* JobPoll = nullptr;
  int PendingRow = -1;
  std::function<void()> AfterLayout;
  // The finding that each row of FindingList shows; -1 for the heading of the notes.
  std::vector<int> FindingRows;
  // The layouts that unfolded nodes come from, and what each unfolded node needs to be
  // expanded again: the parent and index it has in its layout and the windows of that layout.
  struct FoldOrigin {
    const taglayout::LayoutNode* Parent;
    std::size_t Index;
    std::vector<taglayout::FoldWindow> Windows;
  };
  std::deque<taglayout::Expansion> Expansions;
  // The unfolding running, and the row it replaces.
  std::shared_ptr<LayoutJob> UnfoldJob;
  QPersistentModelIndex UnfoldRow;
  const taglayout::LayoutNode* UnfoldNode = nullptr;
  std::unordered_map<const taglayout::LayoutNode*, FoldOrigin> Unfolded;
};

}  // namespace viewer
