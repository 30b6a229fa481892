// SPDX-License-Identifier: MIT
#include "TagReader.h"

#include <algorithm>
#include <charconv>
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

// Removes the record last appended unless it was finished: a frame that ends the walk, or
// raises, leaves no row.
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

// An ID3v1 text field: up to its first zero byte, taken byte for byte; kept in texts too
// when asked for.
void AppendV1Text(RecordList& records, ByteTextList* texts, const char* label, const BodyWindow& window,
                  std::size_t at, std::size_t width) {
  if (window[at] == 0) return;
  const auto begin = window.begin() + static_cast<std::ptrdiff_t>(at);
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(width), std::uint8_t{0});
  TagRecord record;
  record.TagName = label;
  record.Attribute = DecodeLatin1({begin, end});
  records.push_back(std::move(record));
  if (texts) texts->push_back({records.size() - 1, {begin, end}});
}

void AppendV1Number(RecordList& records, const char* label, std::uint8_t value) {
  if (value == 0) return;
  TagRecord record;
  record.TagName = label;
  record.Attribute = std::to_string(value);
  records.push_back(std::move(record));
}

void AppendV1Records(RecordList& records, ByteTextList* texts, const BodyWindow& window) {
  if (std::memcmp(window.data(), "TAG", 3) != 0) return;
  AppendV1Text(records, texts, "[v1]title", window, 3, 30);
  AppendV1Text(records, texts, "[v1]artist", window, 33, 30);
  AppendV1Text(records, texts, "[v1]album", window, 63, 30);
  AppendV1Text(records, texts, "[v1]year", window, 93, 4);
  AppendV1Text(records, texts, "[v1]comment", window, 97, 30);  // a zero byte 125 ends it there
  if (window[125] == 0) AppendV1Number(records, "[v1]track", window[126]);
  AppendV1Number(records, "[v1]genre", window[127]);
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

ReadStatus TagReader::ReadTags(const std::string& path, RecordList& records) { return Read(path, records, nullptr); }

ReadStatus TagReader::ReadTags(const std::string& path, RecordList& records, ByteTextList& texts) {
  return Read(path, records, &texts);
}

ReadStatus TagReader::Read(const std::string& path, RecordList& records, ByteTextList* texts) {
  const std::unique_ptr<InputFile> file = Opener(path);
  if (!file) return kCannotOpen;
  const std::uint64_t length = file->Length();
  if (length < kMinFileSize) return kFileTooShort;
  if (!(Reload == ListReload::EveryRead ? IDList.Load() : IDList.LoadWhenChanged())) return kNoDeclaredIDList;

  BodyWindow window{};
  const std::span<std::uint8_t> whole(window);

  file->Seek(length - kID3v1Size);
  ReadBlock(*file, whole.first(kID3v1Size));
  AppendV1Records(records, texts, window);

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

  const std::string versionLabel = "[v2." + std::to_string(majorVersion) + "]";
  for (;;) {
    if (!ReadBlock(*file, whole.first(kHeaderSize))) break;
    if (!std::all_of(window.begin(), window.begin() + 4, IsFrameIDByte)) break;
    const std::uint32_t size = syncsafeSizes ? DecodeSyncsafe32(Four(window, 4)) : DecodeUInt32BE(Four(window, 4));
    // A frame that the file cannot deliver in full ends the walk; earlier records stay.
    const std::uint64_t position = file->Position();
    if (position > length || length - position < size) break;

    // Built in place, so no frame costs a move; a short read or a fault takes it away again.
    TagRecord& record = records.emplace_back();
    UnfinishedRecord unfinished{records};
    const std::string_view id(reinterpret_cast<const char*>(window.data()), 4);
    record.TagID.assign(id);
    const std::string_view name = IDList.Name(id);
    record.TagName.reserve(versionLabel.size() + name.size());
    record.TagName.append(versionLabel).append(name);
    char digits[10];  // a 32-bit size has at most ten
    record.Size.assign(digits, std::to_chars(digits, digits + sizeof digits, size).ptr);

    std::size_t windowLength;
    if (size < kLargeBody) {
      if (!ReadBlock(*file, whole.first(size))) break;
      if (Bodies == BodyRead::Whole) record.Data.assign(window.begin(), window.begin() + size);
      windowLength = size;
    } else if (Bodies == BodyRead::ShownBytes) {
      // The length check above found the whole body in the file, so the walk goes on past it
      // just as a whole read would.
      if (!ReadBlock(*file, whole.first(kMaxWindowLength))) break;
      file->Seek(position + size);
      windowLength = kMaxWindowLength;
    } else {
      // Read once into Data; the window gets its first bytes, as a second read would give.
      record.Data.resize(size);
      if (!ReadBlock(*file, record.Data)) break;
      std::copy_n(record.Data.begin(), kMaxWindowLength, window.begin());
      windowLength = kMaxWindowLength;
    }
    // The window no longer holds the ID.
    const std::span<const std::uint8_t> text = DecodeFrameValue(record.TagID, window, windowLength, record);
    if (texts && !text.empty()) texts->push_back({records.size() - 1, {text.begin(), text.end()}});
    unfinished.Records = nullptr;
  }
  return kReadOk;
}

}  // namespace tagread
