// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "OutputChannel.h"

namespace libraryscan {

// Whole texts are gathered up to this size before they are written; a file's text that
// fits leaves in one write().
inline constexpr std::size_t kOutputBufferSize = 64 * 1024;

// What one file adds to the output.
struct FileOutput {
  std::string Message;  // for stderr, before the text; empty for none
  std::string Text;     // for stdout
  bool Table = false;   // a table, set apart from an earlier one by an empty line
};

// Writes each file's output in the files' order, whichever order they are finished in, from
// any number of threads. Files are numbered from 0; each is completed once. Only the
// thread that holds the turn to write touches the channels, and never while it holds the
// lock, so the others go on reading.
class OrderedOutput {
 public:
  // window: how many files may be finished ahead of the first one not yet written.
  OrderedOutput(OutputChannel& text, OutputChannel& messages, std::size_t window);

  // Waits until file index lies inside the window. False when the output failed, so that
  // no more files need reading.
  bool WaitForRoom(std::size_t index);

  // For a file whose text has outgrown the buffer: waits until every file before it is
  // written, then writes what output holds and clears its message and text.
  void WriteEarly(std::size_t index, FileOutput& output);

  // Hands in the rest of file index's output, written once every file before it is.
  void Complete(std::size_t index, FileOutput output);

  // Writes what is still gathered, once every file is complete. False when any write failed.
  bool Finish();

 private:
  void WriteInTurn(std::unique_lock<std::mutex>& lock);
  void Emit(FileOutput& output);
  void Flush();

  OutputChannel& Text;
  OutputChannel& Messages;
  std::mutex Mutex;
  std::condition_variable Moved;
  std::vector<std::optional<FileOutput>> Finished;  // file i at i % window
  // The first file not yet written whole; changed under the lock, read without it too.
  std::atomic<std::size_t> Next = 0;
  bool Writing = false;   // a thread holds the turn to write
  std::atomic<bool> TextFailed = false;
  std::size_t Waiting = 0;  // threads waiting for Moved
  // Touched only by the thread that holds the turn.
  std::string Gathered;
  bool NextBegun = false;    // some of file Next is out already
  bool TableShown = false;
};

}  // namespace libraryscan
