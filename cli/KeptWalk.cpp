// SPDX-License-Identifier: MIT
#include "KeptWalk.h"

#include <algorithm>
#include <cstring>

#include "FrameValueView.h"
#include "ShownByteText.h"

namespace cli {

// Empties everything kept of the file before without giving up the storage. VersionLabel may stay
// stale, since Replay reads it only after FramesBegin has set HasFrames again.
void KeptWalk::Begin() {
  Overflowed = false;
  EventCount = 0;
  Events.clear();
  Bytes.clear();
  TextList.Clear();
  HasFrames = false;
}

// Returns an offset, not a pointer, because Bytes may move as it grows. Past the limit it returns
// 0, which Add then never stores.
std::size_t KeptWalk::Keep(std::span<const std::uint8_t> bytes) {
  if (Overflowed) return 0;
  const std::size_t at = Bytes.size();
  Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
  return at;
}

// The count goes on after an overflow, so a text found later still gets the right record index: if
// the limit is passed at record 9, the next one is still 10.
std::size_t KeptWalk::Add(const Event& event) {
  if (!Overflowed) {
    Events.push_back(event);
    // Checked after storing, so the limit can be passed by one event and its bytes; a total equal
    // to KeptBytes is still kept.
    if (Bytes.size() + Events.size() * sizeof(Event) > KeptBytes) {
      Overflowed = true;
      Events.clear();
      Bytes.clear();
    }
  }
  return EventCount++;
}

void KeptWalk::V1Text(std::string_view label, std::span<const std::uint8_t> bytes) {
  const std::size_t record = Add({Kind::V1Text, label, {}, 0, Keep(bytes), bytes.size()});
  TextList.Add(record).assign(bytes.begin(), bytes.end());
}

void KeptWalk::V1Number(std::string_view label, std::uint8_t value) {
  Add({Kind::V1Number, label, {}, value, 0, 0});
}

void KeptWalk::FramesBegin(std::string_view versionLabel) {
  VersionLabel = versionLabel;
  HasFrames = true;
}

// The ID's four bytes are copied into the event, while the name stays a view. A text is listed
// even when the walk is no longer kept whole.
void KeptWalk::Frame(const tagread::WalkedFrame& frame) {
  const std::span<const std::uint8_t> window(frame.Window.data(), frame.WindowLength);
  Event event{Kind::Frame, frame.Name, {}, frame.Size, Keep(window), window.size()};
  std::memcpy(event.ID, frame.ID.data(), sizeof event.ID);
  const std::size_t record = Add(event);
  // Only a window whose encoding byte is 0 can hold a text stored byte for byte.
  if (frame.WindowLength == 0 || frame.Window[0] != 0) return;
  const tagread::FrameValueView view = tagread::ViewFrameValue(frame.ID, frame.Window, frame.WindowLength);
  if (!view.ByteForByte || view.Bytes.empty()) return;
  ShownByteText(view.Bytes, TextList.Add(record));
}

// FramesBegin is not an event of its own: it is sent again just before the first frame, or at the
// end when the walk announced frames but had none. Events is empty after an overflow, so ask
// KeptWhole first.
void KeptWalk::Replay(tagread::TagSink& sink) {
  bool framesBegun = false;
  for (const Event& event : Events) {
    const std::span<const std::uint8_t> bytes(Bytes.data() + event.BytesAt, event.BytesLength);
    switch (event.What) {
      case Kind::V1Text: sink.V1Text(event.Name, bytes); break;
      case Kind::V1Number: sink.V1Number(event.Name, static_cast<std::uint8_t>(event.Size)); break;
      case Kind::Frame:
        if (!framesBegun) sink.FramesBegin(VersionLabel);
        framesBegun = true;
        // Only the first bytes.size() bytes belong to this frame; what follows in Window is left
        // from earlier ones, so the length goes with it.
        std::copy(bytes.begin(), bytes.end(), Window.begin());
        sink.Frame({std::string_view(event.ID, sizeof event.ID), event.Name, event.Size, Window, bytes.size(), {}, nullptr});
        break;
    }
  }
  if (HasFrames && !framesBegun) sink.FramesBegin(VersionLabel);
}

void KeptWalk::Release() {
  Begin();
  Events.shrink_to_fit();
  Bytes.shrink_to_fit();
  TextList.Release();
}

}  // namespace cli
