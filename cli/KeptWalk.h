// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteTexts.h"
#include "ReusedByteTexts.h"
#include "TagWalk.h"

namespace cli {

// What a kept walk holds of a file besides its texts before it keeps only the texts: a file
// past it is walked again to be written, so that no file of any size is held whole.
inline constexpr std::size_t kWalkKeptBytes = 16 << 20;

// Keeps one file's walk, so that the texts it stores byte for byte can be weighed for a code
// page before the first of them is written; then hands it on as the walk did. One serves
// file after file; its storage stays.
class KeptWalk final : public tagread::TagSink {
 public:
  explicit KeptWalk(std::size_t keptBytes = kWalkKeptBytes) : KeptBytes(keptBytes) {}

  void Begin();

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override;
  void V1Number(std::string_view label, std::uint8_t value) override;
  void FramesBegin(std::string_view versionLabel) override;
  void Frame(const tagread::WalkedFrame& frame) override;

  // The byte-for-byte texts, as ReadTags lists them beside its records.
  const tagread::ByteTextList& Texts() const { return TextList.Texts(); }

  // Whether the walk was kept whole, for Replay; if not, only its texts were.
  bool KeptWhole() const { return !Overflowed; }

  // Hands what was kept whole to sink, in the order the walk found it. The names kept are
  // the reader's: it must not have read another file since.
  void Replay(tagread::TagSink& sink);

  // Lets go of the storage, as after memory ran out.
  void Release();

 private:
  enum class Kind : std::uint8_t { V1Text, V1Number, Frame };
  struct Event {
    Kind What;
    std::string_view Name;  // an ID3v1 field's label, or a frame's declared name
    char ID[4];
    std::uint32_t Size;  // a frame's size, or an ID3v1 number
    std::size_t BytesAt, BytesLength;  // the ID3v1 text or the frame's window, in Bytes
  };

  std::size_t Keep(std::span<const std::uint8_t> bytes);
  // Adds an event, or only counts it once the walk is past KeptBytes; returns its record's index.
  std::size_t Add(const Event& event);

  std::size_t KeptBytes;
  bool Overflowed = false;
  std::size_t EventCount = 0;
  std::vector<Event> Events;
  std::vector<std::uint8_t> Bytes;
  ReusedByteTexts TextList;
  std::string VersionLabel;
  bool HasFrames = false;
  tagread::BodyWindow Window{};
};

}  // namespace cli
