// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "InputFile.h"

namespace testsupport {

// A real file seen through a wrapper: everything passes to it unless a fault overrides.
class ForwardingInputFile : public tagread::InputFile {
 public:
  explicit ForwardingInputFile(std::unique_ptr<tagread::InputFile> inner) : Inner(std::move(inner)) {}
  std::uint64_t Length() const override { return Inner->Length(); }
  void Seek(std::uint64_t offset) override { Inner->Seek(offset); }
  std::uint64_t Position() const override { return Inner->Position(); }
  std::size_t Read(std::span<std::uint8_t> buffer) override { return Inner->Read(buffer); }

 protected:
  std::unique_ptr<tagread::InputFile> Inner;
};

// An opener that puts the file at target into a File made with the given arguments and opens
// every other path, the declared list's among them, as it is. A path that cannot be opened
// stays unopened.
template <class File, class... Args>
tagread::InputFileOpener OpenWrapped(std::string target, Args... args) {
  return [target, args...](const std::string& path) -> std::unique_ptr<tagread::InputFile> {
    auto inner = tagread::OpenInputFile(path);
    if (!inner || path != target) return inner;
    return std::make_unique<File>(std::move(inner), args...);
  };
}

}  // namespace testsupport
