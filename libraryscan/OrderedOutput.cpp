// SPDX-License-Identifier: MIT
#include "OrderedOutput.h"

#include <utility>

namespace libraryscan {

OrderedOutput::OrderedOutput(OutputChannel& text, OutputChannel& messages, std::size_t window)
    : Text(text), Messages(messages), Finished(window) {
  Gathered.reserve(kOutputBufferSize);
}

bool OrderedOutput::WaitForRoom(std::size_t index) {
  // Mostly there is room, and no lock is needed to see it.
  if (index < Next + Finished.size() || TextFailed) return !TextFailed;
  std::unique_lock lock(Mutex);
  ++Waiting;
  Moved.wait(lock, [&] { return index < Next + Finished.size() || TextFailed; });
  --Waiting;
  return !TextFailed;
}

void OrderedOutput::WriteEarly(std::size_t index, FileOutput& output) {
  std::unique_lock lock(Mutex);
  ++Waiting;
  Moved.wait(lock, [&] { return (Next == index && !Writing) || TextFailed; });
  --Waiting;
  if (TextFailed) return;
  Writing = true;
  lock.unlock();
  Emit(output);
  output.Message.clear();
  output.Text.clear();
  lock.lock();
  Writing = false;
  TextFailed = Text.Failed();
  // A later file cannot be waiting to write: none is in turn before this one is complete.
}

void OrderedOutput::Complete(std::size_t index, FileOutput output) {
  std::unique_lock lock(Mutex);
  Finished[index % Finished.size()] = std::move(output);
  if (index == Next && !Writing) WriteInTurn(lock);
}

// Writes every finished file from Next on, the lock let go around each write.
void OrderedOutput::WriteInTurn(std::unique_lock<std::mutex>& lock) {
  Writing = true;
  for (std::optional<FileOutput>* slot = &Finished[Next % Finished.size()]; slot->has_value();
       slot = &Finished[Next % Finished.size()]) {
    FileOutput output = std::move(**slot);
    slot->reset();
    lock.unlock();
    Emit(output);
    lock.lock();
    TextFailed = Text.Failed();
    ++Next;
    NextBegun = false;
    if (Waiting > 0) Moved.notify_all();
  }
  Writing = false;
  if (Waiting > 0) Moved.notify_all();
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
