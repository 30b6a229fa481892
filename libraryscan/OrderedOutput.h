// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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
// file published takes the turn and gathers every file ready from there, with no lock held.
// Gathered buffers are queued, and the write() calls are made in their order under a second
// turn by any thread that passes by, so that the thread gathering never waits on the
// kernel. A thread sleeps only when the window is full or when its own early text must wait,
// and is woken alone, when its slot is free or its file is next.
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

  // The same for an output that stays the caller's, to be freed by the thread that made it
  // once Written(index): a thread that frees what another allocated waits for the other's
  // allocator.
  void Lend(std::size_t index, const FileOutput& output);
  bool Written(std::size_t index) const { return index < Next; }

  // Writes what is still gathered, once every file is complete. False when any write failed.
  bool Finish();

  // A write has failed, and the files not yet read need not be.
  bool Failed() const { return TextFailed; }

 private:
  struct Slot {
    std::atomic<bool> Ready = false;         // Output holds the slot's file, not yet written
    std::atomic<bool> WaitsForTurn = false;  // its file's thread sleeps on Turn to write early
    WakeWord Turn;                           // moved when that thread may try again
    std::atomic<std::uint32_t> WaitForRoom = 0;  // threads of later files asleep on Freed for the slot
    WakeWord Freed;                          // moved when the slot's file is written
    FileOutput Output;
    const FileOutput* Lent = nullptr;        // written in place of Output when set
  };

  // Gathered buffers waiting for their write(): enough that the thread gathering rarely
  // finds them all taken.
  static constexpr std::size_t kQueuedBuffers = 32;
  // Outputs written in one turn that are freed after it rather than in it.
  static constexpr std::size_t kFreedAfterTurn = 16;

  Slot& SlotOf(std::size_t index) { return Slots[index % Slots.size()]; }
  bool TakeTurn();
  void ReleaseTurn();
  void Fail();
  void WriteReady();
  void Advance(Slot& written);
  void Publish(Slot& slot, std::size_t index);
  void Emit(const FileOutput& output);
  void Queue();
  // The second turn, that of the write() calls.
  bool TakeWrites();
  void HoldWrites();
  void ReleaseWrites();
  void WriteQueued();
  void WriteQueuedIfFree();
  void WriteNow(std::string_view text);

  OutputChannel& Text;
  OutputChannel& Messages;
  std::vector<Slot> Slots;  // file i at i % window
  // A thread short of room sleeps until there is room for this many files more, so that
  // writing one file does not wake every thread in turn.
  std::size_t RoomAhead;
  // The first file not yet written whole; moved only by the thread that holds the turn.
  std::atomic<std::size_t> Next = 0;
  std::atomic<bool> Writing = false;  // a thread holds the turn to gather
  std::atomic<bool> TextFailed = false;
  // Touched only by the thread that holds the turn.
  std::string Gathered;
  bool NextBegun = false;    // some of file Next is out already
  bool TableShown = false;
  // Buffer i is queued at QueuedText[i % kQueuedBuffers]; Text and Messages are written only
  // by the thread that holds the writes.
  std::array<std::string, kQueuedBuffers> QueuedText;
  std::atomic<std::size_t> BuffersQueued = 0;   // moved by the thread that gathers
  std::atomic<std::size_t> BuffersWritten = 0;  // moved by the thread that writes
  std::atomic<bool> WritesHeld = false;
  std::atomic<bool> WritesWanted = false;  // the thread that gathers sleeps on WritesFreed
  WakeWord WritesFreed;
};

}  // namespace libraryscan
