// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileLayout.h"
#include "ReaderEvidence.h"

class QLabel;
class QProcess;
class QTableWidget;

namespace viewer {

// What each player's library shows for the file: a table of fields by reader, each cell the
// value and the node it came from, disagreeing fields marked. The readers run in the helper
// orvalis-readers, a process of its own, so the window never waits for them.
class PlayersView : public QWidget {
  Q_OBJECT

 public:
  // helper: the orvalis-readers to run; empty for the one beside this program.
  explicit PlayersView(QString helper = {}, QWidget* parent = nullptr);
  ~PlayersView() override;

  // Starts the readers on the file whose layout is given; a run still going for an earlier
  // file is stopped. The layout is held until the next file or Clear.
  void ShowFile(const std::string& path, std::shared_ptr<const taglayout::FileLayout> layout);
  void Clear();

  // The evidence shown; nullopt while the readers run or when they could not.
  const std::optional<readerviews::PlayersEvidence>& Shown() const { return Evidence; }

  QTableWidget* Table = nullptr;
  QLabel* Status = nullptr;

 signals:
  // A cell was chosen whose value came from this node (the first, for a joined value).
  void NodeChosen(std::vector<std::size_t> nodePath);
  // The table is filled, or the status says why it is not.
  void Filled();

 private:
  void OnFinished();
  void Fill();
  void StopRun();

  QString Helper;
  QProcess* Run = nullptr;
  std::shared_ptr<const taglayout::FileLayout> Layout;
  std::optional<readerviews::PlayersEvidence> Evidence;
};

}  // namespace viewer
