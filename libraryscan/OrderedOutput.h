// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "OutputChannel.h"
#include "WakeWord.h"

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
// any number of threads. Files are numbered from 0; each is completed once. A finished file
// is published in its slot by an atomic flag; whichever thread finds the first unwritten
// file published takes the turn to write and writes every file ready from there, with no
// lock held, freeing each output as it goes. A thread sleeps only when the window is full
// or when its own early text must wait, and is woken alone, when its slot is free or its
// file is next.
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
  struct Slot {
    std::atomic<bool> Ready = false;         // Output holds the slot's file, not yet written
    std::atomic<bool> WaitsForTurn = false;  // its file's thread sleeps on Turn to write early
    WakeWord Turn;                           // moved when that thread may try again
    std::atomic<std::uint32_t> WaitForRoom = 0;  // threads of later files asleep on Freed for the slot
    WakeWord Freed;                          // moved when the slot's file is written
    FileOutput Output;
  };

  Slot& SlotOf(std::size_t index) { return Slots[index % Slots.size()]; }
  bool TakeTurn();
  void ReleaseTurn();
  void Fail();
  void WriteReady();
  void Advance(Slot& written);
  void Emit(FileOutput& output);
  void Flush();

  OutputChannel& Text;
  OutputChannel& Messages;
  std::vector<Slot> Slots;  // file i at i % window
  // The first file not yet written whole; moved only by the thread that holds the turn.
  std::atomic<std::size_t> Next = 0;
  std::atomic<bool> Writing = false;  // a thread holds the turn to write
  std::atomic<bool> TextFailed = false;
  // Touched only by the thread that holds the turn.
  std::string Gathered;
  bool NextBegun = false;    // some of file Next is out already
  bool TableShown = false;
};

}  // namespace libraryscan
