#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace hostile {

// A fresh folder in the temporary folder, removed with all it holds when the object ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-hostile-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  const std::filesystem::path& Path() const { return Folder; }
  std::string operator/(const std::string& name) const { return (Folder / name).string(); }

 private:
  std::filesystem::path Folder;
};

}  // namespace hostile
