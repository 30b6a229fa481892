/*
 * Gives tests a scratch folder on disk and reads and writes whole files as bytes. A test gets its
 * paths from the folder object and passes them to the read and write functions. The destructor
 * deletes the folder, so the object must outlive the use of its paths.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace viewertest {

// A fresh folder in the temporary folder, removed with everything in it when the object ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-viewer-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
  }
  // A copy would delete the folder while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  std::string Path(const std::string& name) const { return (Folder / name).string(); }

 private:
  std::filesystem::path Folder;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  // The unnamed stream closes at the end of the statement, so the text can be read back straight
  // away.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace viewertest
