#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace clitest {

// A fresh folder in the temporary folder, removed with everything in it when the object ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  std::string Path(const std::string& name) const { return (Folder / name).string(); }
  // The names in the folder, to show that nothing else was left behind.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path Folder;
};

}  // namespace clitest
