// SPDX-License-Identifier: MIT
#include "InspectCodePage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "TagReader.h"

namespace cli {
namespace {

// Bytes in memory read as a file is read.
class BytesInputFile final : public tagread::InputFile {
 public:
  explicit BytesInputFile(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
  std::uint64_t Length() const override { return Bytes.size(); }
  void Seek(std::uint64_t offsetFromStart) override { At = offsetFromStart; }
  std::uint64_t Position() const override { return At; }
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    if (At >= Bytes.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(buffer.size(), Bytes.size() - At);
    std::memcpy(buffer.data(), Bytes.data() + At, count);
    At += count;
    return count;
  }

 private:
  std::span<const std::uint8_t> Bytes;
  std::uint64_t At = 0;
};

}  // namespace

charsetguess::ResolvedCodePage InspectCodePage(const std::string& path, std::span<const std::uint8_t> bytes,
                                               tagread::CodePageChoice choice) {
  tagread::ByteTextList texts;
  if (choice.Auto) {
    // The declared list still comes from its file; the tag from the mapped bytes.
    const std::string listPath = tagread::DefaultDeclaredIDListPath();
    tagread::TagReader reader(listPath, [&](const std::string& opened) -> std::unique_ptr<tagread::InputFile> {
      if (opened == path && opened != listPath) return std::make_unique<BytesInputFile>(bytes);
      return tagread::OpenInputFile(opened);
    });
    tagread::RecordList records;
    reader.ReadTags(path, records, texts);
  }
  return charsetguess::ResolveCodePage(choice, texts);
}

}  // namespace cli
