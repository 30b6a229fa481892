// SPDX-License-Identifier: MIT
#include "TagReader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "ByteOrder.h"
#include "TextConvert.h"

namespace tagread {
namespace {

constexpr std::size_t kID3v1Size = 128;
constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kMaxExtendedHeader = 1024;
constexpr std::uint32_t kLargeBody = 1024;
constexpr int kReadAttempts = 100;
// A body read whole that the sink leaves is kept for the next one, up to this size.
constexpr std::size_t kLargestKeptBody = 1 << 20;

// Removes the record last appended unless it was finished: a record whose making raises
// leaves no row.
struct UnfinishedRecord {
  RecordList* Records;
  explicit UnfinishedRecord(RecordList& records) : Records(&records) {}
  UnfinishedRecord(const UnfinishedRecord&) = delete;
  UnfinishedRecord& operator=(const UnfinishedRecord&) = delete;
  ~UnfinishedRecord() {
    if (Records) Records->pop_back();
  }
};

bool IsFrameIDByte(std::uint8_t b) { return b >= 0x30 && b <= 0x5A; }

std::span<const std::uint8_t, 4> Four(const BodyWindow& window, std::size_t at) {
  return std::span<const std::uint8_t, 4>(window.data() + at, 4);
}

// Makes the window's records, and keeps in texts, when asked for, each text stored byte for byte.
class RecordSink final : public TagSink {
 public:
  RecordSink(RecordList& records, ByteTextList* texts, BodyRead bodies) : Records(records), Texts(texts), Bodies(bodies) {}

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override {
    TagRecord record;
    record.TagName = label;
    record.Attribute = DecodeLatin1(bytes);
    Records.push_back(std::move(record));
    if (Texts) Texts->push_back({Records.size() - 1, {bytes.begin(), bytes.end()}});
  }

  void V1Number(std::string_view label, std::uint8_t value) override {
    TagRecord record;
    record.TagName = label;
    record.Attribute = std::to_string(value);
    Records.push_back(std::move(record));
  }

  void FramesBegin(std::string_view versionLabel) override { VersionLabel = versionLabel; }

  void Frame(const WalkedFrame& frame) override {
    // Built in place, so no frame costs a move.
    TagRecord& record = Records.emplace_back();
    UnfinishedRecord unfinished{Records};
    record.TagID.assign(frame.ID);
    record.TagName.reserve(VersionLabel.size() + frame.Name.size());
    record.TagName.append(VersionLabel).append(frame.Name);
    char digits[10];  // a 32-bit size has at most ten
    record.Size.assign(digits, std::to_chars(digits, digits + sizeof digits, frame.Size).ptr);
    if (Bodies == BodyRead::Whole) {
      if (frame.BodyStore)
        record.Data = std::move(*frame.BodyStore);
      else
        record.Data.assign(frame.Body.begin(), frame.Body.end());
    }
    const std::span<const std::uint8_t> text =
        TagReader::DecodeFrameValue(record.TagID, frame.Window, frame.WindowLength, record);
    if (Texts && !text.empty()) Texts->push_back({Records.size() - 1, {text.begin(), text.end()}});
    unfinished.Records = nullptr;
  }

 private:
  RecordList& Records;
  ByteTextList* Texts;
  BodyRead Bodies;
  std::string_view VersionLabel;
};

// An ID3v1 text field: up to its first zero byte, taken byte for byte.
void WalkV1Text(TagSink& sink, std::string_view label, const BodyWindow& window, std::size_t at, std::size_t width) {
  if (window[at] == 0) return;
  const auto begin = window.begin() + static_cast<std::ptrdiff_t>(at);
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(width), std::uint8_t{0});
  sink.V1Text(label, {begin, end});
}

void WalkV1Number(TagSink& sink, std::string_view label, std::uint8_t value) {
  if (value != 0) sink.V1Number(label, value);
}

void WalkV1(TagSink& sink, const BodyWindow& window) {
  if (std::memcmp(window.data(), "TAG", 3) != 0) return;
  WalkV1Text(sink, "[v1]title", window, 3, 30);
  WalkV1Text(sink, "[v1]artist", window, 33, 30);
  WalkV1Text(sink, "[v1]album", window, 63, 30);
  WalkV1Text(sink, "[v1]year", window, 93, 4);
  WalkV1Text(sink, "[v1]comment", window, 97, 30);  // a zero byte 125 ends it there
  if (window[125] == 0) WalkV1Number(sink, "[v1]track", window[126]);
  WalkV1Number(sink, "[v1]genre", window[127]);
}

}  // namespace

TagReader::TagReader(std::string declaredIDListPath, InputFileOpener opener, BodyRead bodies, ListReload reload)
    : Opener(opener), IDList(std::move(declaredIDListPath), std::move(opener)), Bodies(bodies), Reload(reload) {}

bool ReadBlock(InputFile& file, std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    done += file.Read(buffer.subspan(done));
    if (done >= buffer.size()) return true;
  }
  return false;
}

ReadStatus TagReader::ReadTags(const std::string& path, RecordList& records) {
  RecordSink sink(records, nullptr, Bodies);
  return Walk(path, sink);
}

ReadStatus TagReader::ReadTags(const std::string& path, RecordList& records, ByteTextList& texts) {
  RecordSink sink(records, &texts, Bodies);
  return Walk(path, sink);
}

ReadStatus TagReader::Walk(const std::string& path, TagSink& sink) {
  const std::unique_ptr<InputFile> file = Opener(path);
  if (!file) return kCannotOpen;
  const std::uint64_t length = file->Length();
  if (length < kMinFileSize) return kFileTooShort;
  if (!(Reload == ListReload::EveryRead ? IDList.Load() : IDList.LoadWhenChanged())) return kNoDeclaredIDList;

  BodyWindow window{};
  const std::span<std::uint8_t> whole(window);

  file->Seek(length - kID3v1Size);
  ReadBlock(*file, whole.first(kID3v1Size));
  WalkV1(sink, window);

  file->Seek(0);
  ReadBlock(*file, whole.first(kHeaderSize));
  if (std::memcmp(window.data(), "ID3", 3) != 0) return kReadOk;
  const auto majorVersion = static_cast<std::int8_t>(window[3]);
  const bool syncsafeSizes = majorVersion > 3;

  if (window[5] & 0x40) {
    ReadBlock(*file, whole.first(4));
    // A version-3 size excludes its own four bytes; other versions count them.
    std::uint64_t skip;
    if (majorVersion == 3) {
      skip = DecodeUInt32BE(Four(window, 0));
      if (skip + 4 > kMaxExtendedHeader) return kExtendedHeaderTooLarge;
    } else {
      const std::uint32_t size = DecodeSyncsafe32(Four(window, 0));
      if (size > kMaxExtendedHeader) return kExtendedHeaderTooLarge;
      skip = size < 4 ? 0 : size - 4;
    }
    ReadBlock(*file, whole.first(static_cast<std::size_t>(skip)));
  }

  char versionLabel[16];
  const int labelLength = std::snprintf(versionLabel, sizeof versionLabel, "[v2.%d]", static_cast<int>(majorVersion));
  sink.FramesBegin({versionLabel, static_cast<std::size_t>(labelLength)});
  for (;;) {
    if (!ReadBlock(*file, whole.first(kHeaderSize))) break;
    if (!std::all_of(window.begin(), window.begin() + 4, IsFrameIDByte)) break;
    const std::uint32_t size = syncsafeSizes ? DecodeSyncsafe32(Four(window, 4)) : DecodeUInt32BE(Four(window, 4));
    // A frame that the file cannot deliver in full ends the walk; what came before stays.
    const std::uint64_t position = file->Position();
    if (position > length || length - position < size) break;
    char idChars[4];
    std::memcpy(idChars, window.data(), sizeof idChars);
    const std::string_view id(idChars, sizeof idChars);

    std::size_t windowLength;
    std::span<const std::uint8_t> body;
    std::vector<std::uint8_t>* bodyStore = nullptr;
    if (size < kLargeBody) {
      if (!ReadBlock(*file, whole.first(size))) break;
      if (Bodies == BodyRead::Whole) body = whole.first(size);
      windowLength = size;
    } else if (Bodies == BodyRead::ShownBytes) {
      // The length check above found the whole body in the file, so the walk goes on past it
      // just as a whole read would.
      if (!ReadBlock(*file, whole.first(kMaxWindowLength))) break;
      file->Seek(position + size);
      windowLength = kMaxWindowLength;
    } else {
      // Read once whole; the window gets its first bytes, as a second read would give.
      LongBody.resize(size);
      if (!ReadBlock(*file, LongBody)) break;
      std::copy_n(LongBody.begin(), kMaxWindowLength, window.begin());
      body = LongBody;
      bodyStore = &LongBody;
      windowLength = kMaxWindowLength;
    }
    sink.Frame({id, IDList.Name(id), size, window, windowLength, body, bodyStore});
    if (LongBody.capacity() > kLargestKeptBody) LongBody = {};
  }
  return kReadOk;
}

}  // namespace tagread
