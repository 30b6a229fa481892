// SPDX-License-Identifier: MIT
#include "OrderedOutput.h"

#include <utility>

namespace libraryscan {

// Every flag here is sequentially consistent: a thread publishes a file and then looks
// whether anyone writes, while the writer lets the turn go and then looks for a published
// file, and one of the two must see the other.

OrderedOutput::OrderedOutput(OutputChannel& text, OutputChannel& messages, std::size_t window)
    : Text(text), Messages(messages), Slots(window), RoomAhead(window / 8) {
  // Every buffer is there from the start, so that gathering never allocates.
  Gathered.reserve(kOutputBufferSize);
  for (std::string& buffer : QueuedText) buffer.reserve(kOutputBufferSize);
}

bool OrderedOutput::WaitForRoom(std::size_t index) {
  WriteQueuedIfFree();
  // Mostly there is room, and nothing needs to wait for it.
  const auto hasRoom = [&](std::size_t ahead) { return index + ahead < Next + Slots.size() || TextFailed; };
  if (hasRoom(0)) return !TextFailed;
  // The room is there once the file a window before index + RoomAhead is written.
  Slot& slot = SlotOf(index + RoomAhead);
  ++slot.WaitForRoom;
  for (std::uint32_t freed = slot.Freed.Seen(); !hasRoom(RoomAhead); freed = slot.Freed.Seen()) slot.Freed.Wait(freed);
  --slot.WaitForRoom;
  return !TextFailed;
}

void OrderedOutput::WriteEarly(std::size_t index, FileOutput& output) {
  Slot& slot = SlotOf(index);
  slot.WaitsForTurn = true;
  bool inTurn = false;
  for (std::uint32_t turn = slot.Turn.Seen(); !TextFailed; turn = slot.Turn.Seen()) {
    if (Next == index && TakeTurn()) {
      inTurn = true;
      break;
    }
    slot.Turn.Wait(turn);
  }
  slot.WaitsForTurn = false;
  if (!inTurn) return;  // the output failed: nothing more is written
  Emit(output);
  output.Message.clear();
  output.Text.clear();
  // The file is not complete yet, so no file after it is ready to be written meanwhile.
  ReleaseTurn();
}

void OrderedOutput::Complete(std::size_t index, FileOutput output) {
  Slot& slot = SlotOf(index);
  slot.Output = std::move(output);
  slot.Lent = nullptr;
  Publish(slot, index);
}

void OrderedOutput::Lend(std::size_t index, const FileOutput& output) {
  Slot& slot = SlotOf(index);
  slot.Lent = &output;
  Publish(slot, index);
}

void OrderedOutput::Publish(Slot& slot, std::size_t index) {
  slot.Ready = true;
  if (Next == index) WriteReady();
}

bool OrderedOutput::TakeTurn() {
  bool expected = false;
  return Writing.compare_exchange_strong(expected, true);
}

// The turn let go; a thread waiting to write its early text is told when its file is next.
void OrderedOutput::ReleaseTurn() {
  Slot& next = SlotOf(Next);
  Writing = false;
  if (next.WaitsForTurn) {
    next.Turn.MoveAndWakeOne();
  }
}

// No thread waits any longer: neither for room nor for its turn.
void OrderedOutput::Fail() {
  TextFailed = true;
  for (Slot& slot : Slots) {
    if (slot.WaitsForTurn) {
      slot.Turn.MoveAndWakeOne();
    }
    if (slot.WaitForRoom > 0) {
      slot.Freed.MoveAndWakeAll();
    }
  }
}

// Gathers every ready file from Next on, for as long as files keep arriving in turn. The
// outputs gathered are freed once the turn is let go, as far as there is room to hold them.
void OrderedOutput::WriteReady() {
  std::array<FileOutput, kFreedAfterTurn> spent;
  std::size_t held = 0;
  const auto freeSpent = [&] {
    for (std::size_t i = 0; i < held; ++i) spent[i] = FileOutput();
    held = 0;
  };
  while (SlotOf(Next).Ready && TakeTurn()) {
    for (Slot* slot = &SlotOf(Next); slot->Ready; slot = &SlotOf(Next)) {
      if (slot->Lent != nullptr) {
        Emit(*slot->Lent);
      } else {
        if (held == spent.size()) freeSpent();
        FileOutput& output = spent[held++];
        output = std::move(slot->Output);
        slot->Output = FileOutput();
        Emit(output);
      }
      slot->Ready = false;
      Advance(*slot);
    }
    ReleaseTurn();
    freeSpent();
  }
  WriteQueuedIfFree();
}

void OrderedOutput::Advance(Slot& written) {
  ++Next;
  NextBegun = false;
  // Files a window apart or more may each wait for the slot; rarely more than one does.
  if (written.WaitForRoom > 0) {
    written.Freed.MoveAndWakeAll();
  }
}

void OrderedOutput::Emit(const FileOutput& output) {
  if (!output.Message.empty()) {
    // Whatever came before the message is out before it.
    HoldWrites();
    WriteQueued();
    Text.Write(Gathered);
    Gathered.clear();
    Messages.Write(output.Message);
    ReleaseWrites();
  }
  if (output.Table && !NextBegun) {
    if (TableShown) Gathered += '\n';
    TableShown = true;
  }
  NextBegun = true;
  if (Gathered.size() + output.Text.size() > kOutputBufferSize) Queue();
  if (output.Text.size() >= kOutputBufferSize)
    WriteNow(output.Text);
  else
    Gathered += output.Text;
}

// Hands the gathered text to the writes and gathers on in a buffer already written: the one
// written last, whose memory is still in the cache, rather than the next in the ring, which
// would bring every buffer's pages in turn.
void OrderedOutput::Queue() {
  if (Gathered.empty()) return;
  if (BuffersQueued - BuffersWritten == kQueuedBuffers) {
    HoldWrites();
    WriteQueued();
    ReleaseWrites();
  }
  const std::size_t written = BuffersWritten;
  std::string& next = QueuedText[BuffersQueued % kQueuedBuffers];
  next.swap(Gathered);
  // Buffers before written are done with by the writes, and only this thread queues them
  // again: their storage may change places. The one written last is next when the ring is full.
  if (written > 0) {
    std::string& last = QueuedText[(written - 1) % kQueuedBuffers];
    if (&last != &next) last.swap(Gathered);
  }
  ++BuffersQueued;
}

// Every queued buffer, then text, written before the gathering goes on.
void OrderedOutput::WriteNow(std::string_view text) {
  HoldWrites();
  WriteQueued();
  Text.Write(text);
  ReleaseWrites();
}

bool OrderedOutput::TakeWrites() {
  bool expected = false;
  return WritesHeld.compare_exchange_strong(expected, true);
}

// Only the thread that gathers waits for the writes, and it is told when they are let go.
void OrderedOutput::HoldWrites() {
  WritesWanted = true;
  for (std::uint32_t freed = WritesFreed.Seen(); !TakeWrites(); freed = WritesFreed.Seen()) WritesFreed.Wait(freed);
  WritesWanted = false;
}

void OrderedOutput::ReleaseWrites() {
  if (Text.Failed() && !TextFailed) Fail();
  WritesHeld = false;
  if (WritesWanted) {
    WritesFreed.MoveAndWakeOne();
  }
}

// Every buffer queued so far, in one call as far as the kernel takes them.
void OrderedOutput::WriteQueued() {
  const std::size_t first = BuffersWritten, end = BuffersQueued;
  std::array<std::string_view, kQueuedBuffers> texts;
  for (std::size_t i = first; i < end; ++i) texts[i - first] = QueuedText[i % kQueuedBuffers];
  Text.Write(std::span<const std::string_view>(texts.data(), end - first));
  for (std::size_t i = first; i < end; ++i) QueuedText[i % kQueuedBuffers].clear();
  BuffersWritten = end;
}

void OrderedOutput::WriteQueuedIfFree() {
  if (BuffersWritten < BuffersQueued && TakeWrites()) {
    WriteQueued();
    ReleaseWrites();
  }
}

bool OrderedOutput::Finish() {
  HoldWrites();
  WriteQueued();
  Text.Write(Gathered);
  Gathered.clear();
  ReleaseWrites();
  return !Text.Failed();
}

}  // namespace libraryscan
