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

InspectCodePage::InspectCodePage(tagread::CodePageChoice choice)
    : Choice(choice),
      ListPath(tagread::DefaultDeclaredIDListPath()),
      // The declared list still comes from its file; the tag from the mapped bytes.
      Reader(ListPath,
             [this](const std::string& opened) -> std::unique_ptr<tagread::InputFile> {
               if (opened == BytesPath && opened != ListPath) return std::make_unique<BytesInputFile>(Bytes);
               return tagread::OpenInputFile(opened);
             },
             tagread::BodyRead::ShownBytes, tagread::ListReload::WhenChanged) {}

charsetguess::ResolvedCodePage InspectCodePage::For(const std::string& path, std::span<const std::uint8_t> bytes) {
  tagread::ByteTextList texts;
  if (Choice.Auto) {
    BytesPath = path;
    Bytes = bytes;
    Records.clear();
    Reader.ReadTags(path, Records, texts);
  }
  return charsetguess::ResolveCodePage(Choice, texts);
}

}  // namespace cli
