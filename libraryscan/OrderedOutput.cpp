// SPDX-License-Identifier: MIT
#include "OrderedOutput.h"

#include <utility>

namespace libraryscan {

// Every flag here is sequentially consistent: a thread publishes a file and then looks
// whether anyone writes, while the writer lets the turn go and then looks for a published
// file, and one of the two must see the other.

OrderedOutput::OrderedOutput(OutputChannel& text, OutputChannel& messages, std::size_t window)
    : Text(text), Messages(messages), Slots(window) {
  Gathered.reserve(kOutputBufferSize);
}

bool OrderedOutput::WaitForRoom(std::size_t index) {
  // Mostly there is room, and nothing needs to wait for it.
  const auto hasRoom = [&] { return index < Next + Slots.size() || TextFailed; };
  if (hasRoom()) return !TextFailed;
  // The slot is free once the file a window before this one is written.
  Slot& slot = SlotOf(index);
  ++slot.WaitForRoom;
  for (std::uint32_t freed = slot.Freed.Seen(); !hasRoom(); freed = slot.Freed.Seen()) slot.Freed.Wait(freed);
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
  if (Text.Failed()) Fail();
  // The file is not complete yet, so no file after it is ready to be written meanwhile.
  ReleaseTurn();
}

void OrderedOutput::Complete(std::size_t index, FileOutput output) {
  Slot& slot = SlotOf(index);
  slot.Output = std::move(output);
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

// Writes every ready file from Next on, for as long as files keep arriving in turn.
void OrderedOutput::WriteReady() {
  while (SlotOf(Next).Ready && TakeTurn()) {
    for (Slot* slot = &SlotOf(Next); slot->Ready; slot = &SlotOf(Next)) {
      FileOutput output = std::move(slot->Output);
      slot->Output = FileOutput();
      slot->Ready = false;
      Emit(output);
      if (Text.Failed() && !TextFailed) Fail();
      Advance(*slot);
      // output is freed here, while the others go on.
    }
    ReleaseTurn();
  }
}

void OrderedOutput::Advance(Slot& written) {
  ++Next;
  NextBegun = false;
  // Files a window apart or more may each wait for the slot; rarely more than one does.
  if (written.WaitForRoom > 0) {
    written.Freed.MoveAndWakeAll();
  }
}

void OrderedOutput::Emit(FileOutput& output) {
  if (!output.Message.empty()) {
    // Whatever came before the message is out before it.
    Flush();
    Messages.Write(output.Message);
  }
  if (output.Table && !NextBegun) {
    if (TableShown) Gathered += '\n';
    TableShown = true;
  }
  NextBegun = true;
  if (Gathered.size() + output.Text.size() > kOutputBufferSize) Flush();
  if (output.Text.size() >= kOutputBufferSize)
    Text.Write(output.Text);
  else
    Gathered += output.Text;
}

void OrderedOutput::Flush() {
  Text.Write(Gathered);
  Gathered.clear();
}

bool OrderedOutput::Finish() {
  Flush();
  return !Text.Failed();
}

}  // namespace libraryscan
